#pragma once

#include "foundation/process/command_runner.h"
#include "support/shell_script.h"
#include "support/task_driver.h"
#include "system/macos_tools.h"
#include "system/system_proxy_restore_record.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// Stand-ins for the macOS network tools, run as real child processes: a networksetup that keeps
// each service's proxies, bypass list and DNS servers in files, and a route that names en0.
namespace norvane::test {

namespace stand_in_tools {

// One file per service and setting, named after the service with blanks and slashes replaced.
// Runs listed in "fail" answer with an error, as the real tool does for a refused change.
inline constexpr const char* networksetupScript = R"SH(
if [ -f "$S/fail" ] && grep -qx -- "$1" "$S/fail"; then echo "** Error: refused $1" >&2; exit 1; fi
f() { printf '%s/%s.%s' "$S" "$(printf '%s' "$2" | tr ' /' '__')" "$1"; }
show() { # kind service
    printf 'Enabled: %s\n' "$(cat "$(f "$1.on" "$2")" 2>/dev/null || echo No)"
    if [ -f "$(f "$1.server" "$2")" ]; then cat "$(f "$1.server" "$2")"; else printf 'Server: \nPort: 0\n'; fi
    printf 'Authenticated Proxy Enabled: 0\n'
}
case "$1" in
-listallnetworkservices)
    printf 'An asterisk (*) denotes that a network service is disabled.\nUSB 10/100/1000 LAN\nWi-Fi\n*Bluetooth PAN\n' ;;
-listnetworkserviceorder)
    printf 'An asterisk (*) denotes that a network service is disabled.\n(1) USB 10/100/1000 LAN\n'
    printf '(Hardware Port: USB 10/100/1000 LAN, Device: en7)\n\n(2) Wi-Fi\n(Hardware Port: Wi-Fi, Device: en0)\n\n'
    printf '(*) Bluetooth PAN\n(Hardware Port: Bluetooth PAN, Device: en0)\n' ;;
-getwebproxy|-getsecurewebproxy|-getsocksfirewallproxy) show "${1#-get}" "$2" ;;
-setwebproxy|-setsecurewebproxy|-setsocksfirewallproxy)
    printf 'Server: %s\nPort: %s\n' "$3" "$4" > "$(f "${1#-set}.server" "$2")"
    echo Yes > "$(f "${1#-set}.on" "$2")" ;;
-setwebproxystate|-setsecurewebproxystate|-setsocksfirewallproxystate)
    k=${1#-set}; if [ "$3" = on ]; then echo Yes; else echo No; fi > "$(f "${k%state}.on" "$2")" ;;
-setautoproxystate) echo "$3" > "$(f auto "$2")" ;;
-getproxybypassdomains)
    if [ -s "$(f bypass "$2")" ]; then cat "$(f bypass "$2")"; else echo "There aren't any bypass domains set on $2."; fi ;;
-setproxybypassdomains)
    file=$(f bypass "$2"); shift 2
    if [ "$1" = Empty ] || [ -z "$1" ]; then : > "$file"; else printf '%s\n' "$@" > "$file"; fi ;;
-getdnsservers)
    if [ -s "$(f dns "$2")" ]; then cat "$(f dns "$2")"; else echo "There aren't any DNS Servers set on $2."; fi ;;
-setdnsservers)
    file=$(f dns "$2"); shift 2
    if [ "$1" = Empty ]; then : > "$file"; else printf '%s\n' "$@" > "$file"; fi ;;
*) echo "** Error: unknown option $1" >&2; exit 4 ;;
esac
)SH";

inline constexpr const char* routeScript = R"SH(
printf '   route to: default\ndestination: default\n    gateway: 192.168.1.1\n  interface: en0\n'
)SH";

} // namespace stand_in_tools

class StandInNetworkTools {
public:
    // The enabled services, in the tool's order.
    inline static const QStringList services{QStringLiteral("USB 10/100/1000 LAN"),
                                             QStringLiteral("Wi-Fi")};

    // False when the folder or a tool could not be written.
    [[nodiscard]] bool write() {
        if (!m_root.isValid() || !QDir(m_root.path()).mkpath(QStringLiteral("state")))
            return false;
        m_paths.networksetup =
            script(QStringLiteral("networksetup"), stand_in_tools::networksetupScript);
        m_paths.route = script(QStringLiteral("route"), stand_in_tools::routeScript);
        return !m_paths.networksetup.isEmpty() && !m_paths.route.isEmpty();
    }

    [[nodiscard]] const system::MacOSToolPaths& paths() const { return m_paths; }
    [[nodiscard]] QString state() const { return m_root.filePath(QStringLiteral("state")); }
    // A folder beside the tools' state for the caller's own files.
    [[nodiscard]] QString filePath(const QString& name) const { return m_root.filePath(name); }

    // Sets one service's setting as the tool keeps it; false when it cannot be written.
    [[nodiscard]] bool writeState(const QString& service, const QString& setting,
                                  const QByteArray& bytes) const {
        QFile file(state() + u'/' + QString(service).replace(u' ', u'_').replace(u'/', u'_') +
                   u'.' + setting);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // What a user sees of every enabled service, read back through the tool: the proxies that
    // are on with their servers, the bypass list and the DNS servers.
    [[nodiscard]] QString observed() const {
        foundation::ProcessCommandRunner runner;
        QString text;
        for (const QString& service : services) {
            for (const QString option :
                 {"-getwebproxy", "-getsecurewebproxy", "-getsocksfirewallproxy"}) {
                const auto setting = system::parseProxyServerSetting(
                    await(runner.run(m_paths.networksetup, {option, service})).standardOutput);
                text += service + u' ' + option + u' ';
                text += !setting           ? QStringLiteral("unreadable")
                        : setting->enabled ? setting->server + u':' + QString::number(setting->port)
                                           : QStringLiteral("off");
                text += u'\n';
            }
            for (const QString option : {"-getproxybypassdomains", "-getdnsservers"})
                text += service + u' ' + option + u' ' +
                        await(runner.run(m_paths.networksetup, {option, service})).standardOutput;
        }
        return text;
    }

private:
    QString script(const QString& name, const char* body) const {
        return writeShellScript(m_root.filePath(name),
                                "S='" + state().toUtf8() + "'\n" + QByteArray(body));
    }

    QTemporaryDir m_root;
    system::MacOSToolPaths m_paths;
};

} // namespace norvane::test
