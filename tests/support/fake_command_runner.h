#pragma once

#include "foundation/async/completer.h"
#include "foundation/process/command_runner.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <vector>

namespace norvane::test {

// Stands in for the process runner: records every call and plays back scripted answers.
// An answer applies to calls of its program (empty: any program) whose arguments begin with its
// prefix; the newest matching answer wins, and one given a count is used up after that many
// calls. Unmatched calls succeed with empty output. While holding, calls stay unfinished until
// release(), so a test can see which runs are under way at the same time.
class FakeCommandRunner final : public foundation::CommandRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
        bool finished = false;
    };

    FakeCommandRunner& answer(QString program, QStringList prefix, foundation::CommandResult result,
                              int times = -1);
    FakeCommandRunner& answerOutput(QString program, QStringList prefix, QString standardOutput,
                                    int times = -1);
    FakeCommandRunner& fail(QString program, QStringList prefix, std::exception_ptr error,
                            int times = -1);

    void setHolding(bool holding) { m_holding = holding; }
    // Finishes every held call (in call order); returns how many there were.
    int release();

    [[nodiscard]] const std::deque<Call>& calls() const { return m_calls; }
    // The argument lists of the calls of one program (empty: every call), in call order.
    [[nodiscard]] std::vector<QStringList> argumentLists(const QString& program = {}) const;
    [[nodiscard]] int unfinished() const;
    void clearCalls() {
        m_cleared += m_calls.size();
        m_calls.clear();
    }

protected:
    QCoro::Task<foundation::CommandResult>
    execute(QString program, QStringList arguments,
            std::optional<foundation::Micros> timeout) override;

private:
    struct Rule {
        QString program;
        QStringList prefix;
        foundation::CommandResult result;
        std::exception_ptr error;
        int remaining;
    };
    Rule* match(const QString& program, const QStringList& arguments);

    std::vector<Rule> m_rules;
    std::deque<Call> m_calls;
    std::vector<foundation::Completer<void>> m_held;
    std::size_t m_cleared = 0; // calls dropped by clearCalls(), so held calls still find theirs
    bool m_holding = false;
};

} // namespace norvane::test
