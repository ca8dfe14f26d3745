// JSON decoders of the panel's account answers: the user object of GET /api/v1/user/info and
// the data of the sign-in answer.
#include "fuzz_input.h"
#include "panel/account/auth_service.h"
#include "panel/account/user_records.h"

#include <array>

using namespace norvane;

namespace {

void decodeUser(const foundation::Json& json) {
    const panel::UserInfo info = panel::UserInfo::fromJson(json);
    // What decodes must encode again and read back as the same record.
    if (panel::UserInfo::fromJson(info.toJson()) != info)
        __builtin_trap();
    (void)panel::DomainUser::from(panel::UserModel::from(info));
    (void)info.toString();
}

void decodeLogin(const foundation::Json& json) {
    const panel::LoginData data = panel::LoginData::fromJson(json);
    if (panel::LoginData::fromJson(data.toJson()) != data)
        __builtin_trap();
}

using Decoder = void (*)(const foundation::Json&);
constexpr std::array<Decoder, 2> decoders{decodeUser, decodeLogin};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::decodeJsonWith(decoders, data, size);
    return 0;
}
