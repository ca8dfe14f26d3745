/*
 * Feeds log lines to redactSecrets and compares the whole result, so a row fails both when a
 * secret survives and when ordinary text is altered.
 */
#include "foundation/log/log_redaction.h"

#include "support/print_qt.h"

#include <gtest/gtest.h>

using norvane::foundation::redactSecrets;
using namespace Qt::StringLiterals;

namespace {
struct RedactCase {
    QString line;
    QString redacted;
};
class Redaction : public ::testing::TestWithParam<RedactCase> {};
} // namespace

// Secrets go, the rest of the line stays as it was.
TEST_P(Redaction, MasksSecretsAndKeepsTheRest) {
    EXPECT_EQ(redactSecrets(GetParam().line), GetParam().redacted);
}

// In a URL, the query or fragment as a whole becomes ?*** and user:pw@ disappears, while host and
// path stay. For named fields only the value is masked: an escaped quote does not end a quoted
// value, Bearer is masked along with its token when it belongs to such a value, and a prefix as in
// old_password still counts. The first and last rows must come back unchanged, since a request id
// or the bare word Token is no secret.
INSTANTIATE_TEST_SUITE_P(
    Lines, Redaction,
    ::testing::Values(
        RedactCase{u"CoreService: ignoring late/unknown response for request id=7"_s,
                   u"CoreService: ignoring late/unknown response for request id=7"_s},
        RedactCase{
            u"import https://panel.example/api/v1/client/subscribe?token=tok-4f1c2a&flag=x done"_s,
            u"import https://panel.example/api/v1/client/subscribe?*** done"_s},
        RedactCase{u"fetch https://user:pw@cdn.example/sub.yaml#frag"_s,
                   u"fetch https://cdn.example/sub.yaml?***"_s},
        RedactCase{u"login body: {\"email\":\"a@b.c\",\"password\":\"correct \\\"horse\\\"\"}"_s,
                   u"login body: {\"email\":\"a@b.c\",\"password\":\"***\"}"_s},
        RedactCase{u"answer {'token': 'tok-1', 'auth_data': 'Bearer tok-1', 'is_admin': 0}"_s,
                   u"answer {'token': '***', 'auth_data': '***', 'is_admin': 0}"_s},
        RedactCase{u"headers Authorization: Bearer tok-9 Accept: */*"_s,
                   u"headers Authorization: *** Accept: */*"_s},
        RedactCase{u"retry with bearer abc.def.ghi"_s, u"retry with bearer ***"_s},
        RedactCase{u"old_password=hunter2&new_password=hunter3 xboard_token = t0k"_s,
                   u"old_password=***&new_password=*** xboard_token = ***"_s},
        RedactCase{u"Token expired: sign in again"_s, u"Token expired: sign in again"_s}));
