// results-plot: the trends of one or more results files, as a picture or a
// table.
//
//   results-plot FILE... [--out OUT.png|OUT.pdf|OUT.csv] [--from-start] [--language NAME] [--force]
//   results-plot --version
//
// A picture holds the trend window's four plots on one time-of-day axis:
// power, period, reactivity and temperatures, with the marks of the messages;
// several files are overlaid, one colour per run, each named in the legends
// by its identifier. With --from-start the time axis counts from each run's
// first record, so that runs made at different times lie over each other.
// A .csv file is one table of every record of every file,
// with a header row of names and units. Without --out the picture goes beside
// the first file, with the extension .png. An earlier output is replaced
// only with --force, a read-only one or an input never. The plots' captions come from the
// language file NAME in Languages/ beside the program (English by default).
// Exit status: 0 done, 1 a file could not be read or written, 2 a file that
// does not follow the results layout (the file, the line and what was
// expected are named), or bad usage.

#include "platform/AsciiText.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/OutputFile.h"
#include "platform/TextEncoding.h"
#include "texts/LangText.h"
#include "trends/TrendPlot.h"
#include "trends/TrendTexts.h"
#include "trends/data/ResultsCsv.h"
#include "trends/data/ResultsTrends.h"

#include "ReactorVersion.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int PictureWidth = 1400, PictureHeight = 1000;
constexpr double PictureLineWidth = 1.6;

int Usage(const std::string& why = {}) {
    if (!why.empty()) std::cerr << "results-plot: " << why << '\n';
    std::cerr
        << "usage: results-plot FILE... [--out OUT.png|OUT.pdf|OUT.csv] [--from-start] [--language NAME]"
           " [--force]\n";
    return 2;
}

// Why an output was not written, with the way out where there is one.
std::string OutputFailure(const TOutputResult& written) {
    if (written.Refusal == TOutputRefusal::Exists) return written.Error + "; --force replaces it";
    if (written.Refusal == TOutputRefusal::IsInput) return written.Error + "; choose another --out";
    if (written.Refusal != TOutputRefusal::None) return written.Error;
    return "cannot be written: " + written.Error;
}

// ".png" of "day.PNG"; empty when the name has no extension.
std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of(PathSeparator);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return AsciiLower(path.substr(dot));
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(PathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when out names one of the input files (by any path or link to it).
bool IsAnInput(const std::string& out, const std::vector<std::string>& files) {
    std::error_code ec;
    for (const std::string& file : files)
        if (std::filesystem::equivalent(out, file, ec)) return true;
    return false;
}

int Picture(int argc, char** argv, const std::vector<std::string>& files,
            const std::vector<TResultsRun>& runs, const std::string& out, const TOutputRule& rule, bool pdf,
            bool fromStart) {
    // The picture needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TTrendPlot plot;
    std::vector<TTrendRun> shown;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        QString name = QString::fromStdString(runs[r].File.Identifier);
        // Two runs of one identifier are told apart by their files.
        for (std::size_t o = 0; o < runs.size(); ++o) {
            if (o != r && runs[o].File.Identifier == runs[r].File.Identifier) {
                name +=
                    QStringLiteral(" (") + QString::fromStdString(FileNameOf(files[r])) + QStringLiteral(")");
                break;
            }
        }
        if (name.isEmpty()) name = QString::fromStdString(FileNameOf(files[r]));
        shown.push_back(TTrendRun{&runs[r].Trends, name, false});
    }
    // Drawn once: the lines can be wider than the window's.
    plot.SetLineWidth(PictureLineWidth);
    plot.SetRuns(shown);
    plot.SetTexts(TrendPlotTextsFromLanguage());
    if (fromStart) plot.SetTimeAxisLabel(QString::fromStdString(LangText(TextTrendFromStartAxis)));

    QString title;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (r > 0) title += QStringLiteral("   \u00B7   ");
        title += shown[r].Name;
        // One run is named by its file too, unless the file bears its identifier.
        const std::string file = FileNameOf(files[r]);
        if (runs.size() == 1 && file != runs[r].File.Identifier + ".txt") {
            title += QStringLiteral("  (") + QString::fromStdString(file) + ')';
        }
    }
    plot.plotLayout()->insertRow(0);
    QFont titleFont = plot.font();
    titleFont.setPointSizeF(11);
    titleFont.setBold(true);
    plot.plotLayout()->addElement(0, 0, new QCPTextElement(&plot, title, titleFont));

    double first = 0, last = 0;
    if (plot.RunSpan(first, last)) {
        const double margin = std::max(1.0, (last - first) * 0.01);
        double lower = first - margin, upper = last + margin;
        // Counted from the start, the axis has nothing before 0.
        if (fromStart) {
            lower = std::max(lower, 0.0);
            upper = std::max(upper, lower + TTrendPlot::MinimumSpan);
        }
        plot.SetTimeRange(lower, upper);
    }
    plot.resize(PictureWidth, PictureHeight);
    plot.setViewport(QRect(0, 0, PictureWidth, PictureHeight));
    // Lay out at the picture's size first, so the lines are thinned for it.
    plot.replot();
    plot.Refresh();
    // The picture goes to a new file beside out and is renamed over it only
    // once it is whole, so a failed write leaves an earlier picture as it was.
    const TOutputResult written = WriteOutputWith(out, rule, [&](int, const std::string& temporary) {
        const QString path = QString::fromStdString(temporary);
        const bool saved = pdf ? plot.savePdf(path, PictureWidth, PictureHeight)
                               : plot.savePng(path, PictureWidth, PictureHeight);
        if (!saved) errno = EIO;
        return saved;
    });
    if (!written.Ok) {
        std::cerr << "results-plot: " << out << ": " << OutputFailure(written) << '\n';
        return written.Refusal == TOutputRefusal::None ? 1 : 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << "usage: results-plot FILE... [--out OUT.png|OUT.pdf|OUT.csv] [--from-start] [--language "
                     "NAME]\n"
                     "       results-plot --help | --version\n"
                     "\n"
                     "The trends of one or more results files: the trend window's four plots on one\n"
                     "time-of-day axis, several runs overlaid, or one table of every record.\n"
                     "\n"
                     "  --out OUT             OUT.png or OUT.pdf: the picture; OUT.csv: the table\n"
                     "                        (by default FILE.png beside the first file)\n"
                     "  --from-start          the time axis counts from each run's first record\n"
                     "  --language NAME       the language of the captions (English)\n"
                     "  --help                print this and end\n"
                     "  --version             print the version and end\n"
                     "\n"
                     "Exit status: 0 done, 1 a file could not be read or written, 2 a file that does\n"
                     "not follow the results layout, or bad usage.\n";
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "results-plot (Reactor Desk) " << ReactorVersion << '\n';
        return 0;
    }
    std::vector<std::string> files;
    std::string out, language = "English";
    bool fromStart = false, force = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--from-start") {
            fromStart = true;
        } else if (arg == "--force") {
            force = true;
        } else if ((arg == "--out" || arg == "--language") && i + 1 >= argc) {
            return Usage(arg + " needs a value");
        } else if (arg == "--out") {
            out = argv[++i];
        } else if (arg == "--language") {
            language = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + QuotedText(arg));
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return Usage("no results file given");
    if (out.empty()) {
        const std::string ext = ExtensionOf(files.front());
        out = files.front().substr(0, files.front().size() - ext.size()) + ".png";
    }
    // Never over an input (checked before anything is read), nor over an
    // earlier file without --force.
    TOutputRule rule;
    rule.Replace = force;
    for (const std::string& file : files) rule.Inputs.push_back({file, "one of the inputs"});
    if (IsAnInput(out, files)) {
        std::cerr << "results-plot: " << out << ": the output is one of the inputs; choose another --out\n";
        return 2;
    }
    if (const TOutputCheck check = CheckOutput(out, rule); !check.Ok()) {
        std::cerr << "results-plot: " << out << ": " << OutputFailure({false, check.Refusal, 0, check.Why})
                  << '\n';
        return 2;
    }

    const std::string kind = ExtensionOf(out);
    if (kind != ".png" && kind != ".pdf" && kind != ".csv") {
        std::cerr << "results-plot: " << out << ": the output must end in .png, .pdf or .csv\n";
        return 2;
    }

    const std::string languages = FindLocations(ExecutableDir()).LanguageFolder;
    std::string names;
    for (const TLanguageEntry& entry : LanguageEntries(languages)) {
        if (entry.Name == language || entry.FileName == language)
            LangFileName = LanguageFileOf(languages, entry.FileName);
        names += (names.empty() ? "" : ", ") + entry.Name;
    }
    if (LangFileName.empty()) {
        std::cerr << "results-plot: no language " << language << " in " << languages
                  << " (there are: " << names << ")\n";
        return 2;
    }
    // A results file may have been written in any of the languages.
    TResultsLanguages texts;
    texts.AddLanguageFolder(languages);

    std::vector<TResultsRun> runs(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::string error;
        int line = 0;
        const TResultsTiming timing = fromStart ? TResultsTiming::FromStart : TResultsTiming::TimeOfDay;
        if (!ReadResultsRun(files[f], texts, runs[f], error, &line, timing)) {
            std::cerr << "results-plot: " << error << '\n';
            return line > 0 ? 2 : 1;
        }
    }

    if (kind == ".csv") {
        std::string table = ResultsCsvHeader();
        for (const TResultsRun& run : runs) AppendResultsCsv(table, run);
        if (const TOutputResult written = WriteOutputFile(out, table, rule); !written.Ok) {
            std::cerr << "results-plot: " << out << ": " << OutputFailure(written) << '\n';
            return written.Refusal == TOutputRefusal::None ? 1 : 2;
        }
    } else {
        const int status = Picture(argc, argv, files, runs, out, rule, kind == ".pdf", fromStart);
        if (status != 0) return status;
    }
    std::cout << "results-plot: wrote " << out << '\n';
    return 0;
}
