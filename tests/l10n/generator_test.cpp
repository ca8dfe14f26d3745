/*
 * Runs the Python generator of the localisation code as a separate process on a tiny set of tables
 * and checks that it accepts consistent input and refuses broken input. For each run, generate
 * writes the good files, with any replacements, to a fresh temporary directory and returns the
 * exit code and the error output. A broken case replaces one whole file, so the fault it is named
 * for should be the only one that matters to its check.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/print_qt.h"

using namespace Qt::StringLiterals;

namespace {

// A small consistent set of tables; each case breaks one file.
const QMap<QString, QByteArray> kGood{
    {u"en.json"_s, R"j({"about": "About", "pageNumber": "Page {0}", "pair": "{0} - {1}"})j"},
    {u"ja.json"_s, R"j({"about": "A", "pageNumber": "P {0}", "pair": "{1} / {0}"})j"},
    {u"getters.json"_s, R"j({"about": "About", "pageNumber(int page)": "Page {page}",
                           "pair(text a, text b)": "{a} - {b}"})j"},
};

struct GeneratorRun {
    int exitCode;
    QString errors;
};

// An override replaces the file's whole content, and files not named keep their good version. The
// directory is deleted on return, so the generated header is looked for in here and only the exit
// code and error text go back to the caller.
GeneratorRun generate(const QMap<QString, QByteArray>& overrides) {
    QTemporaryDir dir;
    QMap<QString, QByteArray> files = kGood;
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        files[it.key()] = it.value();
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Closed at the end of each pass, so the content is on disk before the generator starts.
        QFile f(dir.filePath(it.key()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
    QProcess process;
    // The table names and the output directory are relative, so they resolve inside the temporary
    // directory.
    process.setWorkingDirectory(dir.path());
    process.start(u"python3"_s,
                  {QStringLiteral(NORVANE_L10N_GENERATOR), u"--getters"_s, u"getters.json"_s,
                   u"--template"_s, QStringLiteral(NORVANE_L10N_SOURCE_DIR "/app_texts.h.in"),
                   u"--out"_s, u"out"_s, u"en.json"_s, u"ja.json"_s});
    EXPECT_TRUE(process.waitForFinished(30000));
    GeneratorRun run{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    if (run.exitCode == 0) {
        EXPECT_TRUE(QFile::exists(dir.filePath(u"out/l10n/app_texts.h"_s)));
    }
    return run;
}

} // namespace

TEST(GeneratorTest, ConsistentTablesGenerate) {
    // No overrides, so the good tables run as they are. If this fails, the refusals in the next
    // test prove nothing.
    const GeneratorRun run = generate({});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(GeneratorTest, BrokenTablesStopTheBuild) {
    struct Case {
        const char* what;
        QString file;
        QByteArray content;
        const char* message; // part of the error naming the fault
    };
    // The j delimiter is needed because a name such as pageNumber(int page) is followed by a
    // quote, which would end a plain raw string. Arguments are compared by index, not just by
    // number: P {1} is refused against Page {0}. For getters, the first parameter stands for {0},
    // so "{b} - {a}" reads as "{1} - {0}" and differs from the English text.
    const Case cases[] = {
        {"a key missing", u"ja.json"_s, R"j({"about": "A", "pageNumber": "P {0}"})j",
         "keys missing: pair"},
        {"an extra key", u"ja.json"_s,
         R"j({"about": "A", "pageNumber": "P {0}", "pair": "{0}{1}", "x": "X"})j",
         "not in the English table: x"},
        {"a template without its argument", u"ja.json"_s,
         R"j({"about": "A", "pageNumber": "P", "pair": "{0}{1}"})j",
         "pageNumber: arguments differ"},
        {"a template with another argument", u"ja.json"_s,
         R"j({"about": "A", "pageNumber": "P {1}", "pair": "{0}{1}"})j", "pageNumber"},
        {"a plain text given an argument", u"ja.json"_s,
         R"j({"about": "A {0}", "pageNumber": "P {0}", "pair": "{0}{1}"})j", "about: arguments"},
        {"a key twice", u"ja.json"_s,
         R"j({"about": "A", "about": "B", "pageNumber": "P {0}", "pair": "{0}{1}"})j",
         "'about' appears twice"},
        {"a stray brace", u"ja.json"_s,
         R"j({"about": "A {x}", "pageNumber": "P {0}", "pair": "{0}{1}"})j", "about: a brace"},
        {"a getter's English text differs", u"getters.json"_s,
         R"j({"about": "About us", "pageNumber(int page)": "Page {page}"})j",
         "about: English text"},
        {"a getter's arguments in another order", u"getters.json"_s,
         R"j({"pair(text a, text b)": "{b} - {a}"})j", "pair: English text"},
        {"a getter without its argument", u"getters.json"_s, R"j({"pageNumber": "Page {0}"})j",
         "pageNumber: English text"},
        {"a getter for no key", u"getters.json"_s, R"j({"contact": "Contact"})j",
         "contact: no such key"},
        {"a getter with an unknown type", u"getters.json"_s,
         R"j({"pageNumber(float page)": "Page {page}"})j", "parameter"},
    };
    for (const auto& c : cases) {
        const GeneratorRun run = generate({{c.file, c.content}});
        EXPECT_EQ(run.exitCode, 1) << c.what;
        // An uncaught Python exception also ends with exit code 1, so the message must show that
        // the intended fault was found.
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << run.errors.toStdString();
    }
}
