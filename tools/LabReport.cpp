// lab-report: the lab's measurements from results files, as a report.
//
//   lab-report RESULTS... [--lab READINGS.csv] [--out REPORT.pdf|REPORT.html|REPORT.csv]
//              [--language NAME]
//   lab-report --version
//
// For each results file: every stable stretch of the power (rods still, the
// power on one period, below the feedback), its fitted doubling time and
// period and their reactivity by the inhour equation; with the lab file
// (NAME_lab.csv beside NAME.txt, or the one --lab names for a single
// results file) also the model's true reactivity over each stretch, 1/M with
// its extrapolations and the worth curves from the readings.
//
// --out REPORT.csv: one table of every stretch of every file. --out
// REPORT.html or .pdf: with one results file its report; with several, a
// summary of measured against true per file, and each file's report beside
// it as REPORT-NAME.html (.pdf). Without --out each report goes beside its
// results file as NAME_report.html, and the summary to standard output.
// --language NAME (a language file's name, as the desk's language dialog lists
// it, English by default) gives the report's headings, labels and sentences;
// the CSV's column names stay as they are (a data format).
// Every output is written to a temporary file and renamed; an output that is
// one of the inputs, or that two reports would share, is refused, and an
// earlier output is replaced only with --force (a read-only one never).
// Exit status: 0 done, 1 a file could not be read or written, 2 a file that
// does not follow its layout (the file, the line and what was wrong are
// named), or bad usage.

#include "lab/LabAnalysis.h"
#include "lab/LabReportText.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/OutputFile.h"
#include "platform/TextEncoding.h"
#include "texts/LangText.h"
#include "trends/data/ResultsTrends.h"

#include "ReactorVersion.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: lab-report RESULTS... [--lab READINGS.csv] [--out REPORT.pdf|REPORT.html|REPORT.csv]"
                 " [--language NAME] [--force]\n";
    return 2;
}

// Chooses the language file named (its listed name or its file name); false
// with the languages there are in names when there is none of that name.
bool ChooseLanguage(const std::string& language, std::string& names) {
    const std::string folder = FindLocations(ExecutableDir()).LanguageFolder;
    for (const TLanguageEntry& entry : LanguageEntries(folder)) {
        if (entry.Name == language || entry.FileName == language) {
            LangFileName = LanguageFileOf(folder, entry.FileName);
            return true;
        }
        names += (names.empty() ? "" : ", ") + entry.Name;
    }
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of(PathSeparator);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

std::string WithoutExtension(const std::string& path) {
    return path.substr(0, path.size() - ExtensionOf(path).size());
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of(PathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

// ---- Plots ----

const QColor Palette[] = {QColor(20, 60, 160), QColor(200, 40, 30), QColor(30, 140, 60),
                          QColor(120, 60, 160)};

// "hh:mm" of hours of the day (past midnight on: 25.5 is 01:30).
QString HoursMinutes(double hours) {
    long minutes = std::lround(hours * 60.0) % (24 * 60);
    if (minutes < 0) minutes += 24 * 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QImage DrawPlot(const TReportPlot& plot) {
    constexpr int W = 900, H = 420, Left = 80, Right = 20, Top = 36, Bottom = 50;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto yOf = [&plot](double y) { return plot.LogY ? std::log10(y) : y; };
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const TPlotSeries& s : plot.Series)
        for (std::size_t k = 0; k < s.X.size(); ++k) {
            if (!std::isfinite(s.X[k]) || !std::isfinite(s.Y[k]) || (plot.LogY && !(s.Y[k] > 0))) continue;
            x0 = std::min(x0, s.X[k]);
            x1 = std::max(x1, s.X[k]);
            y0 = std::min(y0, yOf(s.Y[k]));
            y1 = std::max(y1, yOf(s.Y[k]));
        }
    if (!(x1 >= x0)) x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!plot.LogY) y0 = std::min(y0, 0.0);
    if (x1 - x0 <= 0) x1 = x0 + 1;
    if (y1 - y0 <= 0) y1 = y0 + 1;
    const double xm = (x1 - x0) * 0.03, ym = (y1 - y0) * 0.05;
    x0 -= xm, x1 += xm, y0 -= ym, y1 += ym;
    const QRectF area(Left, Top, W - Left - Right, H - Top - Bottom);
    auto map = [&](double x, double y) {
        return QPointF(area.left() + (x - x0) / (x1 - x0) * area.width(),
                       area.bottom() - (yOf(y) - y0) / (y1 - y0) * area.height());
    };
    QFont font("Liberation Sans", 9);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(area);
    for (int t = 0; t <= 5; ++t) {
        const double x = x0 + (x1 - x0) * t / 5, y = y0 + (y1 - y0) * t / 5;
        const double px = area.left() + area.width() * t / 5, py = area.bottom() - area.height() * t / 5;
        p.setPen(QPen(QColor(225, 225, 225), 1));
        p.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        p.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
        p.setPen(Qt::black);
        p.drawText(QRectF(px - 40, area.bottom() + 4, 80, 16), Qt::AlignCenter,
                   plot.TimeOfDayX ? HoursMinutes(x) : QString::number(x, 'g', 4));
        const double shown = plot.LogY ? std::pow(10.0, y) : y;
        p.drawText(QRectF(0, py - 8, Left - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(shown, 'g', 3));
    }
    p.drawText(QRectF(area.left(), H - 22, area.width(), 18), Qt::AlignCenter,
               QString::fromStdString(plot.XLabel));
    p.save();
    p.translate(14, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-area.height() / 2, -10, area.height(), 18), Qt::AlignCenter,
               QString::fromStdString(plot.YLabel));
    p.restore();
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRectF(0, 6, W, 22), Qt::AlignCenter, QString::fromStdString(plot.Title));
    p.setClipRect(area);
    for (const TPlotSeries& s : plot.Series) {
        const QColor colour = Palette[s.Colour % 4];
        if (s.Markers) {
            p.setPen(QPen(colour, 1.5));
            for (std::size_t k = 0; k < s.X.size(); ++k)
                if (std::isfinite(s.Y[k])) p.drawEllipse(map(s.X[k], s.Y[k]), 4, 4);
            continue;
        }
        QPainterPath path;
        bool open = false;
        for (std::size_t k = 0; k < s.X.size(); ++k) {
            const bool ok = std::isfinite(s.Y[k]) && (!plot.LogY || s.Y[k] > 0);
            if (!ok) {
                open = false;
                continue;
            }
            if (open) {
                path.lineTo(map(s.X[k], s.Y[k]));
            } else {
                path.moveTo(map(s.X[k], s.Y[k]));
                open = true;
            }
        }
        p.setPen(QPen(colour, s.Colour == 0 ? 1.2 : 2.6));
        p.drawPath(path);
    }
    return image;
}

std::string PngDataUri(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64().toStdString();
}

std::string HtmlPage(const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Lab report</title>\n"
           "<style>body{font-family:sans-serif} td,th{padding:2px 6px} "
           "img{max-width:100%}</style></head><body>\n" +
           body + "</body></html>\n";
}

// The document as HTML with its plots inside, or as PDF bytes.
bool Render(const std::string& body, const std::vector<TReportPlot>& plots, bool pdf, std::string& out) {
    if (!pdf) {
        std::string html = body;
        for (const TReportPlot& plot : plots) {
            const std::string name = "src=\"" + plot.Name + "\"";
            const std::size_t at = html.find(name);
            if (at != std::string::npos)
                html.replace(at, name.size(), "src=\"" + PngDataUri(DrawPlot(plot)) + "\"");
        }
        out = HtmlPage(html);
        return true;
    }
    QTextDocument doc;
    for (const TReportPlot& plot : plots)
        doc.addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(plot.Name)),
                        DrawPlot(plot).scaledToWidth(640, Qt::SmoothTransformation));
    doc.setHtml(QString::fromStdString(HtmlPage(body)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(96);
        writer.setTitle(QStringLiteral("Lab report"));
        doc.setPageSize(QSizeF(writer.width(), writer.height()));
        doc.print(&writer);
    }
    out = bytes.toStdString();
    return !out.empty();
}

// The rule of every output: never over an input or a read-only file, over an
// earlier file only with --force.
TOutputRule OutputRule;

bool Write(const std::string& path, const std::string& text) {
    const TOutputResult written = WriteOutputFile(path, text, OutputRule);
    if (!written.Ok) {
        std::cerr << "lab-report: " << path << ": " << written.Error
                  << (written.Refusal == TOutputRefusal::Exists ? "; --force replaces it" : "") << '\n';
        return false;
    }
    std::cout << "lab-report: wrote " << path << '\n';
    return true;
}

struct TRun {
    std::string Path;
    TResultsFile Results;
    std::unique_ptr<TLabFile> Lab;
    TLabAnalysis Analysis;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout
            << "usage: lab-report RESULTS... [--lab READINGS.csv] [--out REPORT.pdf|REPORT.html|REPORT.csv]\n"
               "                  [--language NAME]\n"
               "       lab-report --help | --version\n"
               "\n"
               "The lab's measurements from results files: every stable stretch of the power,\n"
               "its fitted period and its reactivity by the inhour equation; with the lab file\n"
               "also the model's true reactivity, 1/M and the rod worth curves.\n"
               "\n"
               "  --lab READINGS.csv    the lab file of a single results file (by default\n"
               "                        NAME_lab.csv beside NAME.txt)\n"
               "  --out REPORT          REPORT.csv: one table of every stretch; REPORT.html or\n"
               "                        .pdf: the report (with several files a summary, each\n"
               "                        file's report beside it); by default NAME_report.html\n"
               "                        beside each results file\n"
               "  --language NAME       the language of the report (English)\n"
               "  --help                print this and end\n"
               "  --version             print the version and end\n"
               "\n"
               "Exit status: 0 done, 1 a file could not be read or written, 2 a file that does\n"
               "not follow its layout, or bad usage.\n";
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "lab-report (Reactor Desk) " << ReactorVersion << '\n';
        return 0;
    }
    std::vector<std::string> files;
    std::string out, labPath, language = "English";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--lab" && i + 1 < argc) {
            labPath = argv[++i];
        } else if (arg == "--language" && i + 1 < argc) {
            language = argv[++i];
        } else if (arg == "--force") {
            OutputRule.Replace = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::cerr << "lab-report: "
                      << (arg == "--out" || arg == "--lab" || arg == "--language"
                              ? arg + " needs a value"
                              : "unknown option " + QuotedText(arg))
                      << '\n';
            return Usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return Usage();
    std::string languages;
    if (!ChooseLanguage(language, languages)) {
        std::cerr << "lab-report: no language " << language
                  << "; the languages are: " << (languages.empty() ? std::string("none") : languages) << '\n';
        return 2;
    }
    if (!labPath.empty() && files.size() != 1) {
        std::cerr << "lab-report: --lab names the lab file of one results file\n";
        return 2;
    }
    const std::string kind = out.empty() ? ".html" : ExtensionOf(out);
    if (kind != ".html" && kind != ".pdf" && kind != ".csv") {
        std::cerr << "lab-report: " << out << ": the output must end in .html, .pdf or .csv\n";
        return 2;
    }

    // The outputs, before anything is read: none may be an input.
    std::vector<std::string> outputs;
    if (out.empty()) {
        for (const std::string& f : files) outputs.push_back(WithoutExtension(f) + "_report.html");
    } else {
        outputs.push_back(out);
        if (kind != ".csv" && files.size() > 1)
            for (const std::string& f : files)
                outputs.push_back(WithoutExtension(out) + "-" + WithoutExtension(FileNameOf(f)) + kind);
    }
    std::vector<std::string> inputs = files;
    for (const std::string& f : files) inputs.push_back(labPath.empty() ? LabFilePath(f) : labPath);
    for (const std::string& o : outputs)
        for (const std::string& in : inputs)
            if (SameFile(o, in)) {
                std::cerr << "lab-report: " << o << ": the output would overwrite an input\n";
                return 2;
            }
    for (std::size_t a = 0; a < outputs.size(); ++a)
        for (std::size_t b = a + 1; b < outputs.size(); ++b)
            if (NamesSameFile(outputs[a], outputs[b])) {
                std::cerr << "lab-report: " << outputs[a]
                          << ": two reports would go to this one file; give each results file a name of its"
                             " own\n";
                return 2;
            }
    for (const std::string& in : inputs) OutputRule.Inputs.push_back({in, "an input"});
    for (const std::string& o : outputs)
        if (const TOutputCheck check = CheckOutput(o, OutputRule); !check.Ok()) {
            std::cerr << "lab-report: " << o << ": " << check.Why
                      << (check.Refusal == TOutputRefusal::Exists ? "; --force replaces it" : "") << '\n';
            return 2;
        }

    TResultsLanguages texts;
    texts.AddLanguageFolder(ExecutableDir() + "Languages");
    std::vector<TRun> runs(files.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        TRun& run = runs[f];
        run.Path = files[f];
        const TResultsParse parse = ReadResultsFile(files[f], texts.Titles());
        if (!parse.Ok) {
            std::cerr << "lab-report: " << files[f] << ": " << parse.Error << '\n';
            return parse.Line > 0 ? 2 : 1;
        }
        run.Results = parse.File;
        const std::string lab = labPath.empty() ? LabFilePath(files[f]) : labPath;
        if (!labPath.empty() || FileExists(lab) || DirectoryExists(lab)) {
            const TLabParse read = ReadLabFile(lab);
            if (!read.Ok) {
                std::cerr << "lab-report: " << read.Error << '\n';
                return read.Line > 0 ? 2 : 1;
            }
            run.Lab = std::make_unique<TLabFile>(read.File);
        }
        run.Analysis = AnalyseRun(run.Results, run.Lab.get());
    }

    std::vector<TLabRunSummary> summary;
    for (const TRun& run : runs)
        summary.push_back({FileNameOf(run.Path), run.Results.Identifier, &run.Analysis});

    if (kind == ".csv") {
        std::string table = LabCsvHeader();
        for (const TRun& run : runs) AppendLabCsv(table, FileNameOf(run.Path), run.Analysis);
        return Write(out, table) ? 0 : 1;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool pdf = kind == ".pdf";
    std::size_t next = out.empty() ? 0 : 1;
    if (!out.empty() && files.size() > 1) {
        std::string text;
        if (!Render(LabSummaryHtml(summary), {}, pdf, text) || !Write(out, text)) return 1;
    }
    for (std::size_t f = 0; f < runs.size(); ++f) {
        const TLabReportDocument doc = LabReport(FileNameOf(runs[f].Path), runs[f].Results, runs[f].Analysis,
                                                 "plot" + std::to_string(f));
        const std::string path = out.empty() ? outputs[f] : files.size() == 1 ? out : outputs[next++];
        std::string text;
        if (!Render(doc.Html, doc.Plots, pdf, text) || !Write(path, text)) return 1;
    }
    if (out.empty() && files.size() > 1) std::cout << LabSummaryText(summary);
    return 0;
}
