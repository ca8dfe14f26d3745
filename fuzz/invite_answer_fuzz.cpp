// The invite answers of the panel, each input read by every reader: the invite fetch with its
// codes and statistics carried to the overview, and a commission page in either of its shapes
// carried to the history lines. What a writer gives, its reader takes back unchanged.
#include "fuzz_input.h"
#include "panel/commerce/invite_api.h"
#include "panel/commerce/invite_records.h"

using namespace norvane;
using namespace norvane::panel;
using foundation::Json;

namespace {

void inviteInfo(const Json& answer) {
    const auto info = ApiResponse<InviteInfo>::fromJson(answer, &InviteInfo::fromJson);
    if (!info.data)
        return;
    if (InviteInfo::fromJson(info.data->toJson()) != *info.data)
        __builtin_trap();
    (void)info.data->toString();
    const InviteInfoModel model = InviteInfoModel::from(*info.data);
    (void)model.toString();
    const InviteOverview overview = InviteOverview::from(model, 1234.5);
    if (overview.codes.size() != info.data->codes.size())
        __builtin_trap();
}

void commissionPage(const Json& answer) {
    for (const CommissionDetail& detail : StatApi::commissionEntries(answer)) {
        if (CommissionDetail::fromJson(detail.toJson()) != detail)
            __builtin_trap();
        (void)CommissionRecord::from(CommissionDetailModel::from(detail));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    const Json answer = PanelAnswerCodec::normalise(document);
    fuzz::expectThrowOrValue([&] { inviteInfo(answer); });
    fuzz::expectThrowOrValue([&] { commissionPage(answer); });
    return 0;
}
