/*
 * Runs sign-in, registration, password changes, sign-out and background refreshes as coroutines
 * over the panel's services, and publishes their results through the shared scope, where listeners
 * pick them up. A typical operation raises the loading flag, awaits a service, turns an exception
 * into an error text, then lowers the flag and returns a bool. Public operations hold a shared
 * pointer to the controller across their awaits, and the private helpers they await rely on that.
 * The start-up check calls back into the controller through the nested Backend, which holds it
 * only weakly. registerAccountServices must have filled the registry before an operation looks up
 * the user or authentication service.
 */
#include "panel/account/user_auth_controller.h"

#include "core/profile_providers.h"
#include "core/profile_store.h"
#include "foundation/async/task_util.h"
#include "foundation/errors/app_error.h"
#include "panel/account/password_api.h"
#include "panel/net/panel_http_providers.h"
#include "panel/net/panel_initialization.h"
#include "panel/subscription/subscription_api.h"

namespace norvane::panel {

using app::PanelSignInState;
using app::xboardAuthStateProvider;

namespace {

// Consulted by refreshProfile only while the proxy runs; with the proxy stopped the age of the
// profile plays no part.
constexpr auto freshProfileAge = std::chrono::hours(72);

// Rethrows the stored exception to sort it by type, because an exception_ptr can't be inspected
// directly. Handlers are tried in order, so the AppError one must stay ahead of the general ones.
// Only a type name comes back, so the log lines built from it leave out the exception's message.
// The pointer must not be null, which holds for callers that pass std::current_exception() from
// inside a handler.
QString typeNameOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const foundation::AppError& known) {
        return known.typeName();
    } catch (const std::exception&) {
        return QStringLiteral("Exception");
    } catch (...) {
        return QStringLiteral("Object");
    }
}

// Takes the registry pointer by value so the coroutine frame owns it while the lookup is
// suspended.
template <typename T> QCoro::Task<std::shared_ptr<T>> service(std::shared_ptr<ServiceRegistry> r) {
    auto getting = r->get<PanelServiceProvider<T>>()->get();
    co_return co_await std::move(getting);
}

// The message a failed operation shows: the panel's own for a service failure that carries one.
QString failureText(const BackendFailure& failure, const QString& fallback) {
    const auto& message = failure.serviceMessage();
    // An empty message counts as none: a service failure carrying "" gives the fallback, as does a
    // failure of another kind whatever its message.
    if (failure.kind() == BackendFailure::Kind::service && message && !message->isEmpty())
        return *message;
    return fallback;
}

// A fresh state with only the check-done flag raised. Setting it whole also drops the cached
// e-mail, the error text and code, and the loading flag.
PanelSignInState signedOut() {
    PanelSignInState state;
    state.initialized = true;
    return state;
}

} // namespace

// Both factories receive the panel HTTP service from the registration helper and hand their
// reference on to the service they build.
void registerAccountServices(ServiceRegistry& registry) {
    registerPanelService<UserService>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<UserService>(std::move(http));
    });
    registerPanelService<AuthService>(registry, [](std::shared_ptr<XBoardHttpService> http) {
        return std::make_shared<AuthService>(std::move(http));
    });
}

// The start-up check's view of this account.
class UserAuthController::Backend final : public app::StartupAuthBackend {
public:
    // Weak because the controller owns the start-up check and the check is given this object; a
    // strong pointer would let the two keep each other alive.
    explicit Backend(std::weak_ptr<UserAuthController> owner) : m_owner(std::move(owner)) {}

    QCoro::Task<bool> hasToken() override {
        // The strong pointer stays in the coroutine frame, so the controller and its services
        // outlive the suspensions below. The other tasks of this class do the same.
        const auto self = lock();
        auto getting = self->m_services.registry->get<TokenManagerProvider>()->get();
        const auto tokens = co_await std::move(getting);
        auto asking = tokens->hasToken();
        co_return co_await std::move(asking);
    }
    QCoro::Task<std::optional<QString>> cachedEmail() override {
        const auto self = lock();
        auto reading = self->m_local.readUserEmail();
        const auto stored = co_await std::move(reading);
        // A failed read is treated like a missing e-mail, so the check goes on without one.
        co_return stored.isSuccess() ? stored.data() : std::nullopt;
    }
    // The loaded user is discarded: the check learns only whether the panel answered. A failure is
    // passed on rather than caught, so that rejectsToken can judge it.
    QCoro::Task<> fetchUserInfo() override {
        const auto self = lock();
        auto fetching = self->fetchUser();
        co_await std::move(fetching);
    }
    QCoro::Task<> refreshSilently() override {
        const auto self = lock();
        auto refreshing = self->refreshSilently();
        co_await std::move(refreshing);
    }
    // By type and status only: a 401 or 403 answer, or the panel's unauthenticated error.
    bool rejectsToken(const std::exception_ptr& error) const override {
        return InitializationFailures::isUnauthorized(error);
    }

private:
    // Throws once the controller is destroyed; in the coroutines above that reaches the caller
    // when the task is awaited.
    std::shared_ptr<UserAuthController> lock() const {
        auto self = m_owner.lock();
        if (!self)
            throw foundation::StateError(QStringLiteral("the account controller has gone"));
        return self;
    }
    std::weak_ptr<UserAuthController> m_owner;
};

// Built in two steps because weak_from_this() is empty until a shared_ptr owns the object, so the
// constructor could not make the Backend. The plain new is needed since the constructor is private
// and out of reach for make_shared.
std::shared_ptr<UserAuthController> UserAuthController::create(UserAuthServices services) {
    std::shared_ptr<UserAuthController> controller(new UserAuthController(std::move(services)));
    controller->m_startup = app::StartupAuthCheck::create(
        controller->m_services.scope, std::make_shared<Backend>(controller->weak_from_this()),
        controller->m_services.clock);
    return controller;
}

// m_services must stay declared before m_local and m_repository, which are initialised from it
// after the move. The two lambdas capture the registry rather than the controller, and look a
// service up only when the repository calls them.
UserAuthController::UserAuthController(UserAuthServices services)
    : m_services(std::move(services)), m_local(m_services.storage),
      m_repository([registry = m_services.registry] { return service<AuthService>(registry); },
                   [registry = m_services.registry] { return service<UserService>(registry); }) {}

UserAuthController::~UserAuthController() {
    // Null when create() failed before assigning it. The check is shared through startupCheck(),
    // so it can outlive the controller and has to be told to stop.
    if (m_startup)
        m_startup->cancel();
}

// Applies a function from the current state to the next one, so fields the function does not touch
// keep their values. Use scope.set instead where the old state must go entirely, as signOut does.
template <typename F> void UserAuthController::updateState(F change) {
    m_services.scope.update(xboardAuthStateProvider, change);
}

PanelSignInState UserAuthController::state() const {
    return m_services.scope.read(xboardAuthStateProvider);
}

std::optional<DomainUser> UserAuthController::currentUser() const {
    return m_services.scope.read(xboardUserInfoProvider);
}

foundation::Subscription
UserAuthController::watchState(std::function<void(const PanelSignInState&)> listener) {
    // The listener is given only the new state, not the previous one. The last argument asks for a
    // first call with the present state, without waiting for a change.
    return m_services.scope.listen(
        xboardAuthStateProvider,
        [listener = std::move(listener)](const auto&, const PanelSignInState& next) {
            listener(next);
        },
        true);
}

// Neither stores the record nor catches a failure; both are left to the caller, which is why the
// start-up check can use it as a plain probe.
QCoro::Task<UserModel> UserAuthController::fetchUser() {
    auto getting = service<UserService>(m_services.registry);
    const auto users = co_await std::move(getting);
    auto fetching = users->getUserInfo();
    co_return co_await std::move(fetching);
}

QCoro::Task<DomainSubscription> UserAuthController::fetchSubscription() {
    // A supplied fetch function replaces the HTTP route entirely. As with fetchUser, the result is
    // returned without being stored and failures pass through.
    if (m_services.fetchSubscription) {
        auto fetching = m_services.fetchSubscription();
        co_return co_await std::move(fetching);
    }
    auto getting = m_services.registry->get<XBoardHttpServiceProvider>()->get();
    auto http = co_await std::move(getting);
    // Lives in this coroutine's frame, so it stays valid until the request it starts has finished.
    SubscriptionService subscriptions(std::make_shared<SubscriptionApi>(std::move(http)));
    auto fetching = subscriptions.getSubscription();
    const PanelSubscriptionInfo info = co_await std::move(fetching);
    co_return DomainSubscription::from(info);
}

// Two nested try blocks separate what decides the sign-in from what merely follows it. The strings
// are taken by value so they survive the suspensions; the e-mail and password are needed again at
// the very end.
QCoro::Task<bool> UserAuthController::login(QString email, QString password,
                                            std::optional<bool> remember) {
    auto self = shared_from_this();
    updateState([](PanelSignInState state) {
        state.loading = true;
        state.error.reset();
        // The code is cleared with the text, so a marker left by an earlier failure does not
        // survive a new attempt.
        state.errorCode.reset();
        return state;
    });
    m_log.info(QStringLiteral("开始登录"));
    std::optional<QString> failed;
    try {
        auto signingIn = m_repository.login(email, password);
        const UserModel user = co_await std::move(signingIn);
        m_log.info(QStringLiteral("登录成功，立即获取用户信息"));
        auto saving = m_local.saveUserEmail(email);
        co_await std::move(saving);
        // The repository's check loaded the user; a failure after it does not undo the sign-in.
        try {
            m_services.scope.set(xboardUserInfoProvider,
                                 std::optional<DomainUser>(DomainUser::from(user)));
            m_log.info(QStringLiteral("用户信息已更新"));
            m_log.info(QStringLiteral("开始获取订阅信息..."));
            // If this throws, the user record set above stays, the old subscription value is kept
            // and no import starts, yet the sign-in still ends as true.
            auto fetching = fetchSubscription();
            const DomainSubscription subscription = co_await std::move(fetching);
            m_log.info(QStringLiteral("订阅信息API调用完成"));
            m_services.scope.set(xboardSubscriptionInfoProvider,
                                 std::optional<DomainSubscription>(subscription));
            m_log.info(QStringLiteral("[登录成功] 开始自动导入订阅配置"));
            startImport();
        } catch (...) {
            m_log.info(QStringLiteral("获取用户/订阅信息失败，但继续登录: ") +
                       typeNameOf(std::current_exception()));
        }
        m_log.info(QStringLiteral("准备更新状态..."));
        // Comes after the user and subscription are stored, so a listener reacting to the
        // authenticated flag finds the records that could be loaded already in place.
        updateState([&email](PanelSignInState state) {
            state.loading = false;
            state.cachedEmail = email;
            state.authenticated = true;
            state.initialized = true;
            return state;
        });
        const PanelSignInState now = state();
        m_log.info(QStringLiteral("===== 认证状态已更新! ====="));
        m_log.info(QStringLiteral("isAuthenticated: ") + foundation::toText(now.authenticated));
        m_log.info(QStringLiteral("isInitialized: ") + foundation::toText(now.initialized));
        m_log.info(QStringLiteral("==========================="));
    } catch (const BackendFailure& failure) {
        failed = failureText(failure, QStringLiteral("登录失败"));
    } catch (...) {
        m_log.info(QStringLiteral("登录出错: ") + typeNameOf(std::current_exception()));
        failed = QStringLiteral("登录失败");
        try {
            // Rethrows the exception being handled to see whether it is a PanelApiException, whose
            // message then replaces the fixed text. The empty handler after it keeps that text for
            // other types.
            throw;
        } catch (const PanelApiException& panel) {
            failed = panel.message();
        } catch (...) {
        }
    }
    if (failed) {
        updateState([&failed](PanelSignInState state) {
            state.loading = false;
            state.error = failed;
            return state;
        });
        co_return false;
    }
    // No value leaves the stored form data alone, whereas false still calls the store and passes
    // the choice on. Reached only after a successful sign-in.
    if (remember) {
        auto saving = m_local.saveCredentials(email, password, *remember);
        co_await std::move(saving);
    }
    co_return true;
}

QCoro::Task<bool> UserAuthController::registerAccount(QString email, QString password,
                                                      std::optional<QString> inviteCode,
                                                      std::optional<QString> emailCode) {
    auto self = shared_from_this();
    updateState([](PanelSignInState state) {
        state.loading = true;
        state.error.reset();
        return state;
    });
    m_log.info(QStringLiteral("开始注册"));
    std::optional<QString> failed;
    try {
        // The password and codes are moved away because nothing later needs them; the e-mail is
        // copied, since it is cached after success.
        auto registering = m_repository.registerAccount(
            email, std::move(password), std::move(inviteCode), std::move(emailCode));
        co_await std::move(registering);
    } catch (...) {
        m_log.info(QStringLiteral("注册出错: ") + typeNameOf(std::current_exception()));
        failed = QStringLiteral("注册失败");
        try {
            throw;
        } catch (const BackendFailure& failure) {
            // The fixed text already in failed serves as the fallback, so it changes only when the
            // panel sent a message of its own.
            failed = failureText(failure, *failed);
        } catch (...) {
        }
    }
    // The e-mail is cached only for an account that was created, and before the loading flag
    // drops. The authenticated flag is not touched.
    if (!failed) {
        m_log.info(QStringLiteral("注册成功"));
        auto saving = m_local.saveUserEmail(email);
        co_await std::move(saving);
    }
    updateState([&failed](PanelSignInState state) {
        state.loading = false;
        // On success failed is empty, so this clears the error text as well as setting it.
        state.error = failed;
        return state;
    });
    co_return !failed;
}

// What differs between the password operations: their log lines, the fallback error text and the
// request itself. runPasswordStep supplies the rest.
struct UserAuthController::PasswordStep {
    QString start;
    QString done; // empty: no line
    QString failedPrefix;
    QString fallback;
    std::function<QCoro::Task<>(PasswordApi&)> run;
};

// Shared frame of the three password operations. It owns the step by value, so the texts and the
// request function last until the task ends.
QCoro::Task<bool> UserAuthController::runPasswordStep(PasswordStep step) {
    auto self = shared_from_this();
    updateState([](PanelSignInState state) {
        state.loading = true;
        state.error.reset();
        return state;
    });
    m_log.info(step.start);
    std::optional<QString> failed;
    try {
        auto getting = m_services.registry->get<XBoardHttpServiceProvider>()->get();
        auto http = co_await std::move(getting);
        PasswordApi api(std::move(http));
        // The request runs as a lambda coroutine, whose captures live in step.run and whose api
        // reference points at the local above. Both stay valid only because the task is awaited
        // here; don't detach it.
        auto running = step.run(api);
        co_await std::move(running);
    } catch (...) {
        // Converts whatever was thrown into a BackendFailure, so one handler serves both the
        // logged type name and the text shown.
        const BackendFailure failure = BackendFailure::fromError(std::current_exception());
        m_log.info(step.failedPrefix + failure.typeName());
        failed = failureText(failure, step.fallback);
    }
    if (!failed && !step.done.isEmpty())
        m_log.info(step.done);
    updateState([&failed](PanelSignInState state) {
        state.loading = false;
        state.error = failed;
        return state;
    });
    co_return !failed;
}

// Not a coroutine itself: it hands back runPasswordStep's task and returns at once. The lambda
// must therefore capture the e-mail by value; a reference would dangle after the first suspension.
QCoro::Task<bool> UserAuthController::sendEmailCode(QString email) {
    return runPasswordStep({QStringLiteral("发送验证码"),
                            {},
                            QStringLiteral("发送验证码出错: "),
                            QStringLiteral("验证码发送失败"),
                            [email](PasswordApi& api) -> QCoro::Task<> {
                                auto sending = api.sendEmailCode(email);
                                co_await std::move(sending);
                            }});
}

QCoro::Task<bool> UserAuthController::resetPasswordWithCode(QString email, QString newPassword,
                                                            QString emailCode) {
    return runPasswordStep({QStringLiteral("重置密码"), QStringLiteral("密码重置成功"),
                            QStringLiteral("重置密码出错: "), QStringLiteral("密码重置失败"),
                            [email, newPassword, emailCode](PasswordApi& api) -> QCoro::Task<> {
                                auto resetting = api.resetWithCode(email, newPassword, emailCode);
                                co_await std::move(resetting);
                            }});
}

QCoro::Task<bool> UserAuthController::changePasswordWithOld(QString oldPassword,
                                                            QString newPassword) {
    return runPasswordStep({QStringLiteral("修改密码（旧密码方式）"),
                            {},
                            QStringLiteral("修改密码出错: "),
                            QStringLiteral("修改密码失败"),
                            [oldPassword, newPassword](PasswordApi& api) -> QCoro::Task<> {
                                auto changing = api.changeWithOld(oldPassword, newPassword);
                                co_await std::move(changing);
                            }});
}

QCoro::Task<> UserAuthController::quickAuthCheck() {
    auto self = shared_from_this();
    auto checking = m_startup->quickAuthCheck();
    co_await std::move(checking);
}

QCoro::Task<bool> UserAuthController::logout() {
    return signOut(QStringLiteral("用户登出"));
}

// Differs from logout only in the logged reason.
QCoro::Task<bool> UserAuthController::handleTokenExpired() {
    return signOut(QStringLiteral("处理token过期，清除认证状态"));
}

QCoro::Task<bool> UserAuthController::signOut(QString reason) {
    auto self = shared_from_this();
    m_log.info(reason);
    // The clean-up is awaited before the state changes, so listeners see the signed-out state only
    // once the account's data has been dealt with.
    auto cleaning = signOutCleanup();
    const bool cleared = co_await std::move(cleaning);
    // Replaces the state whatever the clean-up returned; a false result only travels back to the
    // caller.
    m_services.scope.set(xboardAuthStateProvider, signedOut());
    co_return cleared;
}

// Empties the two in-memory records only; the stored data, the token and the sign-in state are
// left as they are.
void UserAuthController::clearAccountData() {
    m_services.scope.set(xboardUserInfoProvider, std::optional<DomainUser>());
    m_services.scope.set(xboardSubscriptionInfoProvider, std::optional<DomainSubscription>());
}

std::function<QCoro::Task<bool>()>
UserAuthController::backendIdentityCheck(std::function<QCoro::Task<bool>()> check) {
    // Holds the controller weakly, so keeping the returned function does not keep the controller
    // alive; once it is gone, the check still runs and its result is passed on unchanged. The
    // captures belong to the function object, so the caller must keep that object until the task
    // has finished.
    return [check = std::move(check), weak = weak_from_this()]() -> QCoro::Task<bool> {
        auto checking = check();
        const bool changed = co_await std::move(checking);
        if (const auto self = weak.lock(); self && changed)
            self->clearAccountData();
        co_return changed;
    };
}

QCoro::Task<bool> UserAuthController::signOutCleanup() {
    auto self = shared_from_this();
    // Cancelled before anything is removed, so the background check is not left working on an
    // account that is being cleared.
    m_startup->cancel();
    auto removing = removeProfiles();
    co_await std::move(removing);
    clearAccountData();
    clearImportStatus();
    auto clearing = m_local.clearUserData();
    co_await std::move(clearing);
    try {
        // Last on purpose in effect: when it throws, the profiles, records and local data have
        // already been handled, and the failure is reduced to a false result.
        auto signingOut = m_repository.logout();
        co_await std::move(signingOut);
    } catch (...) {
        m_log.info(QStringLiteral("远程注销请求失败，但本地清理已完成，继续视为已登出: ") +
                   typeNameOf(std::current_exception()));
        co_return false;
    }
    co_return true;
}

// Every profile was the panel's subscription profile: a signed-out client keeps none.
QCoro::Task<> UserAuthController::removeProfiles() {
    // The local copy keeps the list valid across the awaits below, even if the scope receives a
    // new list as profiles are removed.
    const core::ProfileList profiles = m_services.scope.read(core::profilesProvider);
    // With no profiles the current profile id is left alone and the proxy is not asked to stop.
    if (!profiles || profiles->isEmpty())
        co_return;
    try {
        for (const core::Profile& profile : *profiles) {
            auto removing = m_services.profiles->removeProfile(profile.id);
            co_await std::move(removing);
        }
        m_services.scope.set(core::currentProfileIdProvider, std::optional<QString>());
        auto stopping = m_services.stopProxy();
        co_await std::move(stopping);
        m_log.info(QStringLiteral("已清理 ") + QString::number(profiles->size()) +
                   QStringLiteral(" 个订阅配置文件并停止代理"));
    } catch (...) {
        m_log.info(QStringLiteral("清理订阅配置文件时出错: ") +
                   typeNameOf(std::current_exception()));
    }
}

// The record is replaced only after the fetch succeeds, so a failure leaves the previous user in
// place. The failure argument is the log prefix, to which the exception's type name is added.
QCoro::Task<> UserAuthController::reloadUser(foundation::TaggedLogger log, QString failure) {
    try {
        auto loading = fetchUser();
        const UserModel user = co_await std::move(loading);
        m_services.scope.set(xboardUserInfoProvider,
                             std::optional<DomainUser>(DomainUser::from(user)));
    } catch (...) {
        log.info(failure + typeNameOf(std::current_exception()));
    }
}

// Leaves the loading flag and error text untouched, so a failure shows only in the log. The
// subscription is fetched first: if that fails, neither the user nor the profile is refreshed. A
// failed user reload is swallowed in reloadUser, so the steps after it still run.
QCoro::Task<> UserAuthController::refreshSilently() {
    auto self = shared_from_this();
    try {
        auto fetching = fetchSubscription();
        const DomainSubscription subscription = co_await std::move(fetching);
        auto reloading = reloadUser(m_log, QStringLiteral("静默更新用户信息失败: "));
        co_await std::move(reloading);
        m_services.scope.set(xboardSubscriptionInfoProvider,
                             std::optional<DomainSubscription>(subscription));
        auto updating = refreshProfile();
        co_await std::move(updating);
        m_log.info(QStringLiteral("静默更新用户数据完成"));
    } catch (...) {
        m_log.info(QStringLiteral("静默更新用户数据失败: ") + typeNameOf(std::current_exception()));
        clearImportStatus();
    }
}

// Unlike refreshSilently, a failure of one record does not skip the other: each fetch has its own
// handler.
QCoro::Task<> UserAuthController::reloadRecords(foundation::TaggedLogger log) {
    auto reloading = reloadUser(log, QStringLiteral("获取用户详细信息失败: "));
    co_await std::move(reloading);
    try {
        auto fetching = fetchSubscription();
        const DomainSubscription subscription = co_await std::move(fetching);
        m_services.scope.set(xboardSubscriptionInfoProvider,
                             std::optional<DomainSubscription>(subscription));
    } catch (...) {
        log.info(QStringLiteral("获取订阅信息失败: ") + typeNameOf(std::current_exception()));
    }
}

QCoro::Task<> UserAuthController::refreshMetadata() {
    auto self = shared_from_this();
    // Checked before the loading flag is raised, so a call while signed out changes nothing.
    if (!state().authenticated)
        co_return;
    updateState([](PanelSignInState state) {
        state.loading = true;
        state.error.reset();
        return state;
    });
    std::optional<QString> failed;
    try {
        m_log.info(QStringLiteral("仅刷新订阅元数据..."));
        auto reloading = reloadRecords(m_log);
        co_await std::move(reloading);
        m_log.info(QStringLiteral("订阅元数据已刷新"));
    } catch (...) {
        m_log.info(QStringLiteral("刷新订阅元数据出错: ") + typeNameOf(std::current_exception()));
        failed = QStringLiteral("订阅元数据刷新失败");
        try {
            throw;
        } catch (const PanelApiException& panel) {
            failed = panel.message();
        } catch (...) {
        }
    }
    updateState([&failed](PanelSignInState state) {
        state.loading = false;
        // Writes the error only on failure, so an error set by another operation during the wait
        // is not wiped out.
        if (failed)
            state.error = failed;
        return state;
    });
}

// A running proxy keeps a subscription profile younger than 72 hours; otherwise it is
// downloaded again.
QCoro::Task<> UserAuthController::refreshProfile() {
    // An empty proxyRunning function counts as not running, which leads to a download.
    const bool running = m_services.proxyRunning && m_services.proxyRunning();
    const std::optional<core::Profile> current =
        m_services.scope.read(core::currentProfileProvider);
    const QDateTime now = clock().now();
    // The limit is 72 × 3600 = 259200 seconds back. At noon on the 10th it falls at noon on the
    // 7th: a profile updated exactly then is kept, one updated a second earlier is downloaded
    // again. A missing profile or update date also means a download.
    if (running && current && current->lastUpdateDate &&
        *current->lastUpdateDate >= now.addSecs(-std::chrono::seconds(freshProfileAge).count())) {
        m_log.info(QStringLiteral("[后台验证] 代理运行中，订阅配置未过期(<72h)，使用缓存"));
        clearImportStatus();
        co_return;
    }
    const QString road = running ? QStringLiteral("[后台验证] 代理运行中，")
                                 : QStringLiteral("[后台验证] 代理未运行，");
    m_log.info(running ? QStringLiteral("[后台验证] 代理运行中，订阅配置已过期(>72h)，重新下载")
                       : QStringLiteral("[后台验证] 代理未运行，无论是否过期均重新下载订阅配置"));
    // Stays false when no import function was supplied, so that case ends like a failed import:
    // logged, with the status cleared.
    bool imported = false;
    if (m_services.importSubscription) {
        auto importing = m_services.importSubscription();
        imported = co_await std::move(importing);
    }
    if (imported) {
        m_log.info(road + QStringLiteral("订阅配置更新成功"));
        co_return;
    }
    m_log.info(road + QStringLiteral("订阅配置更新失败，") +
               (current ? QStringLiteral("继续使用缓存配置") : QStringLiteral("无缓存可用")));
    clearImportStatus();
}

QCoro::Task<>
UserAuthController::refreshAfterPayment(std::function<QCoro::Task<bool>()> forcedImport) {
    auto self = shared_from_this();
    const foundation::TaggedLogger log(QStringLiteral("xboard_user_provider"));
    if (!state().authenticated)
        co_return;
    try {
        updateState([](PanelSignInState next) {
            next.loading = true;
            return next;
        });
        log.info(QStringLiteral("刷新订阅信息..."));
        auto reloading = reloadRecords(log);
        co_await std::move(reloading);
        updateState([](PanelSignInState next) {
            next.loading = false;
            return next;
        });
        log.info(QStringLiteral("订阅信息已刷新"));
        log.info(QStringLiteral("[支付成功] 开始重新导入订阅配置"));
        log.info(QStringLiteral("[支付成功] 使用强制刷新模式，跳过重复检测"));
        if (forcedImport) {
            // The function is passed as a parameter, not captured, because parameters are copied
            // into the coroutine frame while captures would vanish with this lambda. The detached
            // task can then outlive this scope. The wrapper also drops the bool result, giving a
            // task without a value.
            auto importing = [](std::function<QCoro::Task<bool>()> import) -> QCoro::Task<> {
                auto running = import();
                co_await std::move(running);
            };
            // Started only after the loading flag is lowered, so the flag covers the reload of the
            // records and not the import.
            foundation::runDetached(importing(std::move(forcedImport)),
                                    QStringLiteral("ProfileImportNotifier.refreshSubscription"));
        }
    } catch (...) {
        // Kept in a variable because it is used twice: for the logged type name and for the
        // rethrow that looks for a panel message.
        const std::exception_ptr error = std::current_exception();
        log.info(QStringLiteral("刷新订阅信息出错: ") + typeNameOf(error));
        QString message = QStringLiteral("订阅信息刷新失败");
        try {
            std::rethrow_exception(error);
        } catch (const PanelApiException& panel) {
            message = panel.message();
        } catch (...) {
        }
        updateState([&message](PanelSignInState next) {
            next.loading = false;
            next.error = message;
            return next;
        });
    }
}

// Puts the import state back to its default value. Used at sign-out and where refreshProfile or
// refreshSilently ends without a new import.
void UserAuthController::clearImportStatus() {
    foundation::TaggedLogger(QStringLiteral("profile_import_provider"))
        .info(QStringLiteral("请求清除导入状态"));
    m_services.scope.set(app::subscriptionImportStateProvider, app::SubscriptionImportState{});
}

void UserAuthController::startImport() {
    if (!m_services.importSubscription)
        return;
    // Takes the function as a parameter for the same lifetime reason as in refreshAfterPayment.
    auto importing = [](std::function<QCoro::Task<bool>()> import) -> QCoro::Task<> {
        auto running = import();
        co_await std::move(running);
    };
    // Passes a copy, since the stored function is needed again for later sign-ins and silent
    // refreshes. login does not wait for the import or learn its outcome.
    foundation::runDetached(importing(m_services.importSubscription),
                            QStringLiteral("ProfileImportNotifier.refreshSubscription"));
}

} // namespace norvane::panel
