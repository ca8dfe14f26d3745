#include "panel/account/user_service.h"

#include "foundation/errors/app_error.h"

namespace norvane::panel {

QCoro::Task<UserModel> UserService::getUserInfo() {
    auto http = m_http;
    std::optional<ApiResponse<UserInfo>> answer;
    try {
        auto asking = http->get(QStringLiteral("/api/v1/user/info"));
        const Json body = co_await std::move(asking);
        answer = ApiResponse<UserInfo>::fromJson(body, &UserInfo::fromJson);
    } catch (...) {
        std::rethrow_exception(PanelApiException::wrap(std::current_exception(),
                                                       QStringLiteral("获取用户信息失败: ")));
    }
    if (!answer->data)
        throw foundation::StateError(QStringLiteral("User info is null"));
    co_return UserModel::from(*answer->data);
}

} // namespace norvane::panel
