/*
 * Records each command call and answers it from scripted rules instead of starting a process.
 * execute() picks a rule through match(), copies its result or error and, while holding, waits on
 * a gate that release() opens. Calls are numbered with the cleared ones counted in, so a held call
 * can still mark its own record when it resumes.
 */
#include "support/fake_command_runner.h"

#include <algorithm>

namespace norvane::test {

using foundation::CommandResult;

FakeCommandRunner& FakeCommandRunner::answer(QString program, QStringList prefix,
                                             CommandResult result, int times) {
    m_rules.push_back(Rule{std::move(program), std::move(prefix), std::move(result), {}, times});
    return *this;
}

FakeCommandRunner& FakeCommandRunner::answerOutput(QString program, QStringList prefix,
                                                   QString standardOutput, int times) {
    return answer(std::move(program), std::move(prefix),
                  CommandResult{0, std::move(standardOutput), {}}, times);
}

FakeCommandRunner& FakeCommandRunner::fail(QString program, QStringList prefix,
                                           std::exception_ptr error, int times) {
    m_rules.push_back(Rule{std::move(program), std::move(prefix), {}, std::move(error), times});
    return *this;
}

FakeCommandRunner::Rule* FakeCommandRunner::match(const QString& program,
                                                  const QStringList& arguments) {
    // Searching from the back lets a later rule override an earlier one. A count of 0 means used
    // up, while the default -1 is never lowered and so never runs out.
    for (auto it = m_rules.rbegin(); it != m_rules.rend(); ++it) {
        if (it->remaining == 0 || (!it->program.isEmpty() && it->program != program))
            continue;
        // std::equal reads as many arguments as the prefix has, so a longer prefix has to be ruled
        // out first.
        if (it->prefix.size() > arguments.size())
            continue;
        if (std::equal(it->prefix.begin(), it->prefix.end(), arguments.begin()))
            return &*it;
    }
    return nullptr;
}

int FakeCommandRunner::release() {
    // The list is emptied before anything resumes, because a resumed caller may start another
    // command that is held in turn; that one waits for the next release().
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& completer : held)
        completer.complete();
    return static_cast<int>(held.size());
}

std::vector<QStringList> FakeCommandRunner::argumentLists(const QString& program) const {
    std::vector<QStringList> lists;
    for (const auto& call : m_calls)
        if (program.isEmpty() || call.program == program)
            lists.push_back(call.arguments);
    return lists;
}

int FakeCommandRunner::unfinished() const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [](const Call& call) { return !call.finished; }));
}

QCoro::Task<CommandResult> FakeCommandRunner::execute(QString program, QStringList arguments,
                                                      std::optional<foundation::Micros>) {
    // After three cleared calls and two recorded ones, index is 5; on resuming, 5 - 3 finds record
    // 2. If clearCalls() has dropped the record meanwhile, index is below m_cleared and nothing is
    // marked.
    const std::size_t index = m_cleared + m_calls.size();
    m_calls.push_back(Call{program, arguments, false});
    CommandResult result;
    std::exception_ptr error;
    if (Rule* rule = match(program, arguments)) {
        if (rule->remaining > 0)
            --rule->remaining;
        // Copied before the wait, since rules added while the call is held may reallocate m_rules
        // and leave the pointer dangling.
        result = rule->result;
        error = rule->error;
    }
    if (m_holding) {
        foundation::Completer<void> gate;
        m_held.push_back(gate);
        co_await gate.wait();
    }
    if (index >= m_cleared && index - m_cleared < m_calls.size())
        m_calls[index - m_cleared].finished = true;
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

} // namespace norvane::test
