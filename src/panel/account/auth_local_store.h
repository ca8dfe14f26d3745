#pragma once

#include "panel/net/encrypted_shared_prefs_storage.h"
#include "panel/net/panel_errors.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace norvane::panel {

// The login form's remember-me data and the last signed-in e-mail, sealed in the panel
// storage. The password is kept only while remember-me is on and is never logged. A storage
// that cannot be opened reads as nothing stored and fails the writes.
class AuthLocalStore {
public:
    using StorageSource =
        std::function<QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>>()>;

    static constexpr const char* savedEmailKey = "xboard_saved_email";
    static constexpr const char* savedPasswordKey = "xboard_saved_password";
    static constexpr const char* rememberKey = "xboard_remember_password";
    static constexpr const char* userEmailKey = "xboard_user_email";
    static constexpr const char* userInfoKey = "xboard_user_info";
    static constexpr const char* subscriptionInfoKey = "xboard_subscription_info";

    explicit AuthLocalStore(StorageSource storage) : m_storage(std::move(storage)) {}

    // Writes the e-mail, the password (an empty text when `remember` is off) and the flag
    // together; true when all three were written.
    [[nodiscard]] QCoro::Task<bool> saveCredentials(QString email, QString password, bool remember);
    [[nodiscard]] QCoro::Task<std::optional<QString>> loadSavedEmail();
    [[nodiscard]] QCoro::Task<std::optional<QString>> loadSavedPassword();
    [[nodiscard]] QCoro::Task<bool> loadRememberFlag();

    [[nodiscard]] QCoro::Task<StorageResult<bool>> saveUserEmail(QString email);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<QString>>> readUserEmail();
    // Removes the signed-in user's cached keys; the remember-me keys stay. True when all three
    // went.
    [[nodiscard]] QCoro::Task<bool> clearUserData();

private:
    [[nodiscard]] QCoro::Task<std::shared_ptr<EncryptedSharedPrefsStorage>> open();
    [[nodiscard]] QCoro::Task<bool> write(QString key, Json value);
    [[nodiscard]] QCoro::Task<bool> remove(QString key);
    [[nodiscard]] QCoro::Task<StorageResult<std::optional<QString>>> readString(QString key);
    // A failure reads as none.
    [[nodiscard]] QCoro::Task<std::optional<QString>> readText(QString key);

    StorageSource m_storage;
};

} // namespace norvane::panel
