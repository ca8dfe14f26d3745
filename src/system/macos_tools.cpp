#include "system/macos_tools.h"

#include <QFileInfo>

namespace norvane::system {

QString describeFailedRun(const QString& program, const QStringList& arguments,
                          const foundation::CommandResult& result) {
    QString text = QFileInfo(program).fileName();
    for (const QString& argument : arguments)
        text += u' ' + argument;
    text += QStringLiteral(" exited %1").arg(result.exitCode);
    const QString error = result.standardError.trimmed();
    if (!error.isEmpty())
        text += QStringLiteral(": ") + error;
    return text;
}

} // namespace norvane::system
