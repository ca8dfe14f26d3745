#pragma once

#include "panel/account/user_records.h"
#include "panel/net/xboard_http_service.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The user API: GET /api/v1/user/info with the signed-in user's token. A success also proves
// that the panel still accepts the token.
class UserService {
public:
    explicit UserService(std::shared_ptr<XBoardHttpService> http) : m_http(std::move(http)) {}

    // Panel errors pass unchanged; any other failure (a record that does not read) is API_ERROR
    // "获取用户信息失败: " + its text; an answer without data fails with "User info is null".
    [[nodiscard]] QCoro::Task<UserModel> getUserInfo();

private:
    std::shared_ptr<XBoardHttpService> m_http;
};

} // namespace norvane::panel
