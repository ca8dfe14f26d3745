/*
 * Checks the two steps that turn a failure into something the app can act on.
 * PanelApiException::fromError maps a transport error or other exception to a panel error with a
 * type, code, message and perhaps a status. BackendFailure::fromError then reduces that to a kind:
 * unauthenticated, network, service or malformed. Failures travel as std::exception_ptr, so the
 * tests can also tell whether an error was wrapped or passed on as the same object.
 */
#include "panel/net/panel_errors.h"

#include <gtest/gtest.h>

using namespace norvane::panel;
using norvane::foundation::describeError;
using norvane::foundation::TimeoutError;

namespace {

// A failure for which the panel did answer: it has a status, and the message stays empty when the
// answer gave none.
std::exception_ptr answer(int status, QString message = {}) {
    return std::make_exception_ptr(
        PanelTransportError(QStringLiteral("bad response"), std::move(message), status));
}

// A failure without an answer, so without a status. `inner` is the error that caused it, if there
// is one.
std::exception_ptr noAnswer(QString message, std::exception_ptr inner = {}) {
    return std::make_exception_ptr(PanelTransportError(
        QStringLiteral("connection timeout"), std::move(message), std::nullopt, std::move(inner)));
}

// One row of the table: a failure, the panel error it must become, and the failure kind that must
// follow from that error.
struct MappingCase {
    const char* name;
    std::exception_ptr failure;
    const char* typeName;
    const char* code;
    const char* message;
    std::optional<int> status; // the network member's status, or the details' statusCode
    BackendFailure expected;
};

class ErrorMapping : public ::testing::TestWithParam<MappingCase> {};

} // namespace

// Takes a failure through both steps. If the mapped error is not a PanelApiException, the rethrown
// exception leaves the try block and fails the test.
TEST_P(ErrorMapping, EveryFailureBecomesOnePanelErrorAndOneFailureKind) {
    const MappingCase& c = GetParam();
    const std::exception_ptr mapped = PanelApiException::fromError(c.failure);
    try {
        std::rethrow_exception(mapped);
    } catch (const PanelApiException& error) {
        EXPECT_EQ(error.typeName(), QLatin1String(c.typeName));
        EXPECT_EQ(error.code(), QLatin1String(c.code));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        // A network error holds the status as a member; other panel errors keep it in their
        // details, so it is read from a different place.
        if (const auto* network = dynamic_cast<const XBoardNetworkException*>(&error))
            EXPECT_EQ(network->statusCode(), c.status);
        else
            EXPECT_EQ(error.detailsStatus(), c.status);
        // Covers wrapping and passing on in one line. A wrapped failure is a new object whose
        // original() is the old one, so both sides are true; a panel error that passes unchanged
        // is the same object and is not its own original, so both are false.
        EXPECT_EQ(error.original() == c.failure, mapped != c.failure) << "the cause is kept";
    }
    EXPECT_EQ(BackendFailure::fromError(mapped), c.expected);
}

// Statuses 401 and 403 both end as unauthenticated, though only 401 becomes an
// XBoardAuthException. 422 and 429 are service failures that carry the message, while 500, 302 and
// a missing answer count as network failures. Without an answer the text comes from the inner
// error first, then from the message, then from the transport's own text. The last row is already
// a panel error: it keeps its type and is classified by the 401 in its details. Row names become
// test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorMapping,
    ::testing::Values(
        MappingCase{"unauthorizedWithMessage", answer(401, QStringLiteral("token invalid")),
                    "XBoardAuthException", "AUTH_ERROR", "token invalid", std::nullopt,
                    BackendFailure::unauthenticated()},
        MappingCase{"forbidden", answer(403), "XBoardException", "API_ERROR", "请求失败", 403,
                    BackendFailure::unauthenticated()},
        MappingCase{
            "unprocessableWithMessage", answer(422, QStringLiteral("邮箱已存在")),
            "XBoardException", "API_ERROR", "邮箱已存在", 422,
            BackendFailure::service(QStringLiteral("API_ERROR"), QStringLiteral("邮箱已存在"))},
        MappingCase{
            "tooManyRequests", answer(429), "XBoardException", "API_ERROR", "请求失败", 429,
            BackendFailure::service(QStringLiteral("API_ERROR"), QStringLiteral("请求失败"))},
        MappingCase{"serverError", answer(500), "XBoardNetworkException", "NETWORK_ERROR",
                    "请求失败", 500, BackendFailure::network()},
        MappingCase{"redirectStatus", answer(302), "XBoardNetworkException", "NETWORK_ERROR",
                    "请求失败", 302, BackendFailure::network()},
        MappingCase{"connectionTimeout", noAnswer({}), "XBoardNetworkException", "NETWORK_ERROR",
                    "connection timeout", std::nullopt, BackendFailure::network()},
        MappingCase{"refusedByInterceptor", noAnswer(QStringLiteral("no signing secret")),
                    "XBoardNetworkException", "NETWORK_ERROR", "no signing secret", std::nullopt,
                    BackendFailure::network()},
        MappingCase{"innerErrorFirst",
                    noAnswer(QStringLiteral("outer"),
                             std::make_exception_ptr(TimeoutError(QStringLiteral("slow")))),
                    "XBoardNetworkException", "NETWORK_ERROR", "TimeoutError(TIMEOUT): slow",
                    std::nullopt, BackendFailure::network()},
        MappingCase{"notAJsonObject",
                    std::make_exception_ptr(std::runtime_error("answer is not an object")),
                    "XBoardException", "API_ERROR", "answer is not an object", std::nullopt,
                    BackendFailure::service(QStringLiteral("API_ERROR"),
                                            QStringLiteral("answer is not an object"))},
        MappingCase{"panelErrorUnchanged",
                    std::make_exception_ptr(
                        PanelApiException(QStringLiteral("AUTH_ERROR"), QStringLiteral("m"),
                                          nlohmann::ordered_json{{"statusCode", 401}})),
                    "XBoardException", "AUTH_ERROR", "m", 401, BackendFailure::unauthenticated()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackendFailureTest, ClassifiesWhatNeverWentThroughThePanelMapping) {
    // A plain exception that skipped the panel mapping counts as malformed; the same text mapped
    // by fromError would be a service failure.
    const auto readingFailure = std::make_exception_ptr(std::runtime_error("missing field id"));
    EXPECT_EQ(BackendFailure::fromError(readingFailure), BackendFailure::malformed());
    // The same failure wrapped by an API class is a service failure carrying the prefix.
    const auto wrapped =
        PanelApiException::wrap(readingFailure, QStringLiteral("获取用户信息失败: "));
    EXPECT_EQ(BackendFailure::fromError(wrapped),
              BackendFailure::service(QStringLiteral("API_ERROR"),
                                      QStringLiteral("获取用户信息失败: missing field id")));
    // An error that is already a panel error comes back as the same pointer, so nested calls do
    // not pile up prefixes.
    EXPECT_EQ(PanelApiException::wrap(wrapped, QStringLiteral("again: ")), wrapped);

    // A BackendFailure that was itself thrown keeps its kind instead of being classified again.
    const auto network = std::make_exception_ptr(BackendFailure::network());
    EXPECT_EQ(BackendFailure::fromError(network), BackendFailure::network());
    // A code in the text decides nothing.
    const auto text401 = std::make_exception_ptr(
        norvane::foundation::AppError(QStringLiteral("FORMAT"), QStringLiteral("HTTP 401")));
    EXPECT_EQ(BackendFailure::fromError(text401), BackendFailure::malformed());
}

// The network form adds the status and details on lines of their own. The two XB_ errors close the
// bracket after the code, whereas the others keep the message inside it.
TEST(PanelApiExceptionTest, MembersPrintTheirOwnTextForms) {
    const XBoardNetworkException network(QStringLiteral("bad gateway"), 502,
                                         nlohmann::ordered_json{{"host", "a.example"}});
    EXPECT_EQ(network.toString(), QStringLiteral("XBoardNetworkException(NETWORK_ERROR: bad "
                                                 "gateway)\n  Status: 502\n  Details: {host: "
                                                 "a.example}"));
    EXPECT_EQ(XBoardAuthException(QStringLiteral("expired")).toString(),
              QStringLiteral("XBoardAuthException(AUTH_ERROR: expired)"));
    EXPECT_EQ(XBoardNetworkConfigException(QStringLiteral("XB_NETWORK_CONFIG_LOAD_FAILED"),
                                           QStringLiteral("m"))
                  .toString(),
              QStringLiteral("XBoardNetworkConfigException(XB_NETWORK_CONFIG_LOAD_FAILED): m"));
    EXPECT_EQ(XBoardHttpServiceNotReadyException(QStringLiteral("no endpoint")).toString(),
              QStringLiteral("XBoardHttpServiceNotReadyException(XB_ENDPOINT_NOT_READY): no "
                             "endpoint"));
}
