/*
 * Connects the application's start-up run to the panel services. initializationDependencies fills
 * a struct with callbacks that look services up in the shared registry when they are called, so a
 * lazily registered service is built at the step that first needs it. What those steps raise can
 * go to the three InitializationFailures readers, which sort an exception into an authorisation
 * loss, a transport code or an endpoint code by rethrowing it and catching by type. The stored
 * backend identity ties the run to the token: when the provider differs from the recorded one, the
 * token is cleared through the same token manager the other callbacks use.
 */
#include "panel/net/panel_initialization.h"

#include "core/profile_yaml.h"
#include "panel/net/panel_http_client.h"

namespace norvane::panel {

namespace {

// Looks at the error itself and, for a PanelApiException, at the one exception it wraps; deeper
// nesting is not followed. `error` must not be null, since rethrowing a null exception_ptr is
// undefined. The returned pointer refers into an exception object, and `holder` is what keeps that
// object alive.
const HttpFailure* httpFailureIn(const std::exception_ptr& error, std::exception_ptr& holder) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure& failure) {
        holder = error;
        return &failure;
    } catch (const PanelApiException& panel) {
        // The wrapped error needs a rethrow of its own, because an exception_ptr reveals its type
        // only through a catch. The inner catch-all keeps a different wrapped type from leaving
        // this function, so the result is then null.
        if (panel.original()) {
            try {
                std::rethrow_exception(panel.original());
            } catch (const HttpFailure& failure) {
                holder = panel.original();
                return &failure;
            } catch (...) {
            }
        }
    } catch (...) {
    }
    return nullptr;
}

// Runs `f` with the HTTP failure the error is or wraps; false without one.
template <typename F> auto withHttpFailure(const std::exception_ptr& error, F&& f) {
    // Lives until `f` has returned, so the failure may be read inside `f` but its pointer must not
    // be kept beyond it.
    std::exception_ptr holder;
    const HttpFailure* failure = httpFailureIn(error, holder);
    // `f` runs even when no HTTP failure was found and then gets null, so it has to test the
    // pointer before use.
    return f(failure);
}

} // namespace

// A document that is not an object, or whose "backend" is missing or null, gives the default. A
// number such as 5 raises the type error, and so does an empty text. The comparison is
// case-sensitive, so "XBoard" raises the unknown-implementation error.
QString resolveBackend(const foundation::Json& document) {
    std::optional<QString> name;
    if (document.is_object()) {
        const auto found = document.find("backend");
        if (found != document.end() && !found->is_null()) {
            // The type is tested first because get<std::string>() raises the JSON library's own
            // error on another type, which would hide the AppError code.
            if (!found->is_string() || found->get<std::string>().empty())
                throw foundation::AppError(QStringLiteral("XB_CONFIG_INVALID_BACKEND_TYPE"),
                                           QStringLiteral("backend must be a non-empty text"));
            name = QString::fromStdString(found->get<std::string>());
        }
    }
    const QString backend = name.value_or(QStringLiteral("xboard"));
    if (backend != u"xboard")
        throw foundation::AppError(QStringLiteral("XB_BACKEND_UNKNOWN_IMPLEMENTATION"),
                                   QStringLiteral("unknown backend implementation: ") + backend);
    return backend;
}

// Reads the old identity, writes the new one, then clears. The parameters are taken by value so
// that they live in the coroutine frame across the suspensions.
QCoro::Task<bool>
BackendIdentity::checkChanged(std::shared_ptr<EncryptedSharedPrefsStorage> storage,
                              QString currentIdentity, std::function<QCoro::Task<>()> clearToken) {
    const std::shared_ptr<EncryptedSharedPrefsStorage> store = storage;
    const QString key = QStringLiteral("xboard_backend_identity");
    auto reading = store->readString(key);
    const auto stored = co_await std::move(reading);
    if (stored.isFailure())
        throw stored.exception();
    const std::optional<QString> previous = stored.data();
    // Nothing recorded, or an empty text, counts as a first start and not as a change: with "A"
    // stored and "B" current this is true, with nothing stored and "B" current it is false.
    const bool changed = previous && !previous->isEmpty() && *previous != currentIdentity;
    // Written on each run, also when the identity is the same. A failed write is raised before the
    // token is touched.
    auto writing = store->write(key, foundation::Json(currentIdentity.toStdString()));
    const auto written = co_await std::move(writing);
    if (written.isFailure())
        throw written.exception();
    if (changed) {
        foundation::TaggedLogger(QStringLiteral("initialization_provider"))
            .warning(
                QStringLiteral("[Initialization] ⚠️ 检测到后端身份变更，清理旧的 "
                               "token/订阅/账号缓存"));
        auto clearing = clearToken();
        co_await std::move(clearing);
    }
    co_return changed;
}

// The typed panel errors are tried first and the HTTP status last. A BackendFailure is decided by
// its kind alone, while a PanelApiException without a 401 or 403 of its own falls through to the
// HTTP failure it may wrap.
bool InitializationFailures::isUnauthorized(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const XBoardAuthException&) {
        return true;
    } catch (const BackendFailure& failure) {
        return failure.kind() == BackendFailure::Kind::unauthenticated;
    } catch (const PanelApiException& panel) {
        const std::optional<int> status = panel.detailsStatus();
        // An empty optional compares unequal to both numbers, so an error without a status needs
        // no separate test.
        if (status == 401 || status == 403)
            return true;
    } catch (...) {
    }
    // A failure that never got an answer, such as a time-out, has no response and therefore reads
    // as not unauthorised.
    return withHttpFailure(error, [](const HttpFailure* failure) {
        return failure && failure->response() &&
               (failure->response()->status == 401 || failure->response()->status == 403);
    });
}

// An empty result means that the error holds no HTTP failure or one of a kind without a code here,
// so the caller has to treat it in another way.
std::optional<QString> InitializationFailures::transportCode(const std::exception_ptr& error) {
    return withHttpFailure(error, [](const HttpFailure* failure) -> std::optional<QString> {
        if (!failure)
            return std::nullopt;
        switch (failure->kind()) {
        case HttpFailureKind::badCertificate: // every refused handshake or certificate
            return QStringLiteral("XB_CERTIFICATE_ERROR");
        case HttpFailureKind::connectionTimeout:
        case HttpFailureKind::sendTimeout:
        case HttpFailureKind::receiveTimeout:
            return QStringLiteral("XB_NETWORK_TIMEOUT");
        default:
            return std::nullopt;
        }
    });
}

// Unlike the two readers above, this one sees just the error itself: an endpoint failure wrapped
// in another exception gives no code.
std::optional<QString> InitializationFailures::endpointCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const XBoardHttpServiceNotReadyException& notReady) {
        return notReady.code();
    } catch (const EndpointValidationException& invalid) {
        return invalid.code();
    } catch (const XBoardNetworkConfigException& config) {
        return config.code();
    } catch (...) {
    }
    return std::nullopt;
}

app::DomainCheckState domainCheckState(const DomainStatusState& state) {
    app::DomainCheckState out;
    out.hasActiveEndpoint = state.activeEndpoint.has_value();
    out.ready = state.status == DomainStatus::ready;
    out.degraded = state.status == DomainStatus::degraded;
    // Zero stands in when there is no endpoint, so hasActiveEndpoint has to be read before the
    // revision is given any meaning.
    out.revision = state.activeEndpoint ? state.activeEndpoint->revision : 0;
    if (state.latency)
        out.latency = std::chrono::milliseconds(*state.latency);
    out.errorCode = state.errorCode;
    if (state.activeEndpoint)
        out.baseUri = state.activeEndpoint->baseUri.toString();
    return out;
}

// A coroutine lambda reads its captures through the closure object, not from its own frame. The
// returned struct must therefore outlive any operation started from it;
// checkBackendIdentityChange, for one, still reads `tokens` after its first suspension.
app::InitializationDependencies initializationDependencies(PanelInitializationInputs inputs) {
    auto registry = inputs.registry;
    auto config = inputs.config;
    auto storage = inputs.storage;
    app::InitializationDependencies deps;
    deps.resolveBackend = [config]() -> QCoro::Task<QString> {
        auto loading = config->loader()->loadAsset();
        const QString text = co_await std::move(loading);
        foundation::Json document;
        // Parsing alone is wrapped as invalidYaml. A failed load and the codes raised by
        // resolveBackend pass through unchanged, so the caller can tell the three apart.
        try {
            document = core::parseProfileYaml(text.toUtf8());
        } catch (...) {
            throw ConfigLoadException(ConfigLoadException::invalidYaml,
                                      foundation::describeError(std::current_exception()));
        }
        co_return resolveBackend(document);
    };
    deps.isConfigInitialized = [config] { return config->isInitialized(); };
    deps.loadConfigFromAssets = [config]() -> QCoro::Task<std::any> {
        auto loading = config->loader()->loadModuleConfig();
        co_return std::any(co_await std::move(loading));
    };
    // The std::any carries the settings from loadConfigFromAssets to this step; a value of another
    // type raises std::bad_any_cast.
    deps.initializeConfig = [config](const std::any& settings) {
        config->initialize(std::any_cast<const ConfigSettings&>(settings));
    };
    const auto tokens = [registry]() -> QCoro::Task<std::shared_ptr<TokenManager>> {
        auto getting = registry->get<TokenManagerProvider>()->get();
        co_return co_await std::move(getting);
    };
    // The answer is dropped: the token counts as verified when the request does not raise, and
    // isUnauthorized can then sort the error if it does.
    deps.verifyToken = [registry]() -> QCoro::Task<> {
        auto getting = registry->get<XBoardHttpServiceProvider>()->get();
        const std::shared_ptr<XBoardHttpService> http = co_await std::move(getting);
        auto asking = http->get(QStringLiteral("/api/v1/user/info"));
        co_await std::move(asking);
    };
    deps.checkBackendIdentityChange = [config, storage, tokens]() -> QCoro::Task<bool> {
        const QString identity = config->accessor()->provider();
        auto opening = storage();
        auto opened = co_await std::move(opening);
        // The callback is moved into checkChanged's frame, so the token manager is fetched just
        // when the identity has really changed.
        auto checking =
            BackendIdentity::checkChanged(std::move(opened), identity, [tokens]() -> QCoro::Task<> {
                auto getting = tokens();
                auto manager = co_await std::move(getting);
                auto clearing = manager->clearToken();
                co_await std::move(clearing);
            });
        co_return co_await std::move(checking);
    };
    // Gives no result of its own; the outcome is read afterwards through domainState.
    deps.checkDomain = [registry]() -> QCoro::Task<> {
        auto checking = registry->get<DomainStatusNotifier>()->checkDomain();
        co_await std::move(checking);
    };
    deps.domainState = [registry] {
        return domainCheckState(registry->get<DomainStatusNotifier>()->state());
    };
    deps.httpService = [registry]() -> QCoro::Task<> {
        auto getting = registry->get<XBoardHttpServiceProvider>()->get();
        co_await std::move(getting);
    };
    deps.tokenManager = [tokens]() -> QCoro::Task<> {
        auto getting = tokens();
        co_await std::move(getting);
    };
    deps.hasToken = [tokens]() -> QCoro::Task<bool> {
        auto getting = tokens();
        auto manager = co_await std::move(getting);
        auto asking = manager->hasToken();
        co_return co_await std::move(asking);
    };
    deps.clearToken = [tokens]() -> QCoro::Task<> {
        auto getting = tokens();
        auto manager = co_await std::move(getting);
        auto clearing = manager->clearToken();
        co_await std::move(clearing);
    };
    deps.isUnauthorized = &InitializationFailures::isUnauthorized;
    deps.transportCode = &InitializationFailures::transportCode;
    deps.endpointCode = &InitializationFailures::endpointCode;
    return deps;
}

} // namespace norvane::panel
