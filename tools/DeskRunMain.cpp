// desk-run: the real desk, off screen and in virtual time, worked by a
// script of timed operator actions, or by a random operator for a soak.
//
//   desk-run SCRIPT [--state FILE] [--data FILE] [--out RESULTS] [--force] [--lab]
//            [--lesson FILE] [--assess]
//            [--class HOST[:PORT] --class-name NAME | --class-ini FILE] [--rate R]
//   desk-run --soak HOURS --seed N [--faults] [--data FILE] [--out RESULTS]
//   desk-run --version
//
// --state starts the run from a state file: the script's times count from
// its moment, and the time of day is the state's unless the script sets clock.
// --lab writes the lab file (NAME_lab.csv) beside the results file even when
// the script uses no lab instrument; with one it is written anyway.
// A SCRIPT named *.lesson is a lesson: the script with its faults and
// conditions, which the run plays as the desk does. --lesson FILE plays
// that lesson with SCRIPT's actions standing for the student's. A lesson
// with criteria prints its assessment at the end (and writes it beside the
// results file); --assess prints it and writes no file.
//
// Exit status: 0 done, 1 reactor data file or state file refused, 2 bad script or usage,
// 3 the results file (or the lab file beside it) could not be written, 4 a soak found a
// broken invariant.

#include "class/DeskClassLink.h"
#include "desk/Main.h"
#include "desk/StateFile.h"
#include "deskrun/DeskDriver.h"
#include "deskrun/DeskNotes.h"
#include "deskrun/DeskPacer.h"
#include "deskrun/DeskSession.h"
#include "deskrun/DeskSoak.h"
#include "lessons/Lesson.h"
#include "model/ReData.h"
#include "platform/Files.h"
#include "platform/Locations.h"
#include "platform/OutputFile.h"
#include "platform/TextEncoding.h"
#include "platform/TextToNumber.h"
#include "platform/VirtualClock.h"
#include "results/ResultsFile.h"
#include "script/DeskScript.h"
#include "texts/LangText.h"

#include "ReactorVersion.h"

#include <QApplication>
#include <QHostInfo>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ExitDataRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNotSaved = 3;

// The offscreen platform's notes on what it cannot do for a window that no
// one sees are not the run's business; every other message goes through.
QtMessageHandler StandardMessages = nullptr;

void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        (message.contains(QStringLiteral("does not support propagateSizeHints")) ||
         message.contains(QStringLiteral("does not support raise()")) ||
         message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (StandardMessages != nullptr)
        StandardMessages(type, context, message);
    else
        std::cerr << message.toStdString() << '\n';
}

int Usage(const std::string& why = {}) {
    if (!why.empty()) std::cerr << "desk-run: " << why << '\n';
    std::cerr << "usage: desk-run SCRIPT [--state FILE] [--data FILE] [--out RESULTS] [--force] [--lab]\n"
                 "                [--class HOST[:PORT] --class-name NAME | --class-ini FILE] [--rate R]\n"
                 "       desk-run --soak HOURS --seed N [--faults] [--data FILE] [--out RESULTS]\n";
    return ExitUsage;
}

// The model's start-up with the reactor data file, reported as reactor-trace
// reports it; false when the file is refused.
bool StartModel(const std::string& dataFile) {
    const TLocations where = FindLocations(ExecutableDir());
    if (const std::string why = dataFile.empty() ? "" : WhyNoFile(dataFile); !why.empty()) {
        std::cerr << "desk-run: reactor data file " << dataFile << " " << why << '\n';
        return false;
    }
    try {
        // Without --data, the file the desk reads.
        InitReData(where.ExeDir, dataFile.empty() ? where.ReakDataFile : dataFile);
    } catch (const TReakDataError& e) {
        std::cerr << "desk-run: reactor data file refused: " << e.what() << '\n';
        return false;
    }
    return true;
}

// In a class: the desk joins it, desk time is paced against the wall clock.
struct TClassRun {
    std::optional<TClassSettings> Settings;
    double Rate = 1.0;
};

int RunScriptFile(const std::string& scriptPath, const std::string& dataFile, const std::string& statePath,
                  std::string resultsPath, bool force, bool lab, const TClassRun& inClass,
                  const std::string& lessonPath, bool assessOnly) {
    // The lesson played: the script itself, or --lesson's file with the
    // script's actions standing for the student's.
    const bool scriptIsLesson = std::filesystem::path(scriptPath).extension() == ".lesson";
    const bool isLesson = scriptIsLesson || !lessonPath.empty();
    const std::string lessonFile = lessonPath.empty() ? scriptPath : lessonPath;
    if (scriptIsLesson && !lessonPath.empty()) {
        std::cerr << "desk-run: --lesson goes with a script of actions, not with the lesson " << scriptPath
                  << '\n';
        return ExitUsage;
    }
    TScriptParse parse;
    TLessonParse lesson;
    {
        // The script's text lives only while it is read: the run keeps its actions.
        TReadTextResult read = ReadTextFile(scriptPath, ScriptFileBound);
        if (!read.Ok) {
            std::cerr << "desk-run: cannot read the script " << scriptPath << ": " << read.Error << '\n';
            return ExitUsage;
        }
        std::string text = EditorText(read.Text);
        read = {};
        if (scriptIsLesson) {
            lesson = ParseLesson(text);
            parse.Ok = lesson.Ok;
            parse.Error = lesson.Error;
            if (lesson.Ok) parse.Script = lesson.Lesson.Script;
        } else {
            parse = ParseDeskScript(text);
        }
    }
    if (!parse.Ok) {
        std::cerr << "desk-run: " << scriptPath << ": " << parse.Error << '\n';
        return ExitUsage;
    }
    if (!lessonPath.empty()) {
        const TReadTextResult read = ReadTextFile(lessonPath, ScriptFileBound);
        if (!read.Ok) {
            std::cerr << "desk-run: cannot read the lesson " << lessonPath << ": " << read.Error << '\n';
            return ExitUsage;
        }
        lesson = ParseLesson(EditorText(read.Text));
        if (!lesson.Ok) {
            std::cerr << "desk-run: " << lessonPath << ": " << lesson.Error << '\n';
            return ExitUsage;
        }
    }
    // A lesson's "0 state FILE" (relative to the lesson) when no --state is given.
    std::string stateFrom = statePath;
    if (isLesson && statePath.empty() && !lesson.Lesson.StateFile.empty()) {
        std::filesystem::path file(lesson.Lesson.StateFile);
        if (file.is_relative()) file = std::filesystem::path(lessonFile).parent_path() / file;
        stateFrom = file.string();
    }
    const TDeskScript& script = parse.Script;
    if (!StartModel(dataFile)) return ExitDataRefused;
    const std::string language = LanguageChoice(script.Language.empty() ? "English" : script.Language);
    if (language.empty()) {
        std::string known;
        for (const std::string& name : LanguageChoices()) known += (known.empty() ? "" : ", ") + name;
        std::cerr << "desk-run: " << scriptPath << ": line " << script.LanguageLine << ": no language \""
                  << script.Language << "\" in " << FindLocations(ExeDir).LanguageFolder
                  << " (there: " << (known.empty() ? "none" : known) << ")\n";
        return ExitUsage;
    }
    // Listed, but with nothing in it the desk would show "None" everywhere.
    const std::string languageFolder = FindLocations(ExeDir).LanguageFolder;
    for (const TLanguageEntry& entry : LanguageEntries(languageFolder)) {
        const std::string file = LanguageFileOf(languageFolder, entry.FileName);
        if (entry.Name != language) continue;
        if (const std::string why = LanguageFileProblem(file, ReferenceLanguageFile(languageFolder));
            !why.empty()) {
            std::cerr << "desk-run: language \"" << language << "\": " << file << " " << why << '\n';
            return ExitUsage;
        }
    }
    TStateRead state;
    if (!stateFrom.empty()) {
        state = ReadStateFile(stateFrom);
        if (!state.Ok) {
            std::cerr << "desk-run: "
                      << (stateFrom == statePath
                              ? std::string()
                              : lessonFile + ": line " + std::to_string(lesson.Lesson.StateLine) + ": ")
                      << "state file " << stateFrom << ": " << (state.Line > 0 ? state.Error() : state.Reason)
                      << '\n';
            return ExitDataRefused;
        }
        if (script.ClockLine != 0) {
            state.State.TimeOfDay = TimeOfDayText(script.StartOfDayMs);
            state.State.TimeOfDayMs = static_cast<int>(script.StartOfDayMs % 1000);
        }
    }
    VirtualClock clock(stateFrom.empty() || script.ClockLine != 0
                           ? script.StartOfDayMs
                           : ParseTimeOfDay(state.State.TimeOfDay) + state.State.TimeOfDayMs);
    std::unique_ptr<TForm1> desk = StartDesk(clock, {language, script.IdentifierText});
    if (state.Ok) desk->StartFromState(state.State);
    if (isLesson) desk->StartLesson(lesson.Lesson, std::filesystem::path(lessonFile).filename().string());
    if (resultsPath.empty()) {
        // Beside the script, named as the desk names it; a script of the
        // installed exercises (or any read-only folder) writes into the
        // user's documents folder instead.
        const std::string scriptFolder = std::filesystem::path(scriptPath).parent_path().string();
        const std::string folder = ScriptResultsFolder(scriptFolder, FindLocations(ExeDir));
        if (const std::string failed = folder.empty() ? "" : MakeFolders(folder); !failed.empty())
            std::cerr << "desk-run: cannot make " << folder << ": " << failed << '\n';
        resultsPath = ResultsFilePath(folder, Identifier);
    }
    // The files the run reads are never written over, --force or not.
    std::vector<TOutputInput> inputs = {{scriptPath, "the script"}};
    if (!lessonPath.empty()) inputs.push_back({lessonPath, "the lesson"});
    if (!stateFrom.empty()) inputs.push_back({stateFrom, "the state file"});
    if (!dataFile.empty()) inputs.push_back({dataFile, "the reactor data file"});
    for (const TOutputInput& input : inputs)
        if (NamesSameFile(resultsPath, input.Path)) {
            std::cerr << "desk-run: the results file " << resultsPath << " is " << input.What
                      << " of this run; --out names another file\n";
            return ExitUsage;
        }
    // An earlier results file is replaced only when asked to (a read-only
    // one never): without --force the run's end says so and saves nothing.
    desk->ReplaceResults = force;
    desk->ResultsInputs = inputs;
    // With --lab the lab file goes beside the results, whether the script
    // uses the lab or not.
    if (lab) desk->Lab().SetUsed();
    TDeskDriver driver(*desk, clock, resultsPath);
    driver.ScriptFolder = std::filesystem::path(scriptPath).parent_path().string();
    driver.OutputRule = {inputs, force};
    driver.WritesNothing = assessOnly;
    bool stateNotSaved = false;
    std::unique_ptr<TDeskPacer> pacer;
    std::unique_ptr<TFormDeskControl> control;
    std::unique_ptr<TDeskClassLink> link;
    if (inClass.Settings) {
        pacer = std::make_unique<TDeskPacer>(clock, inClass.Rate);
        const std::string folder = std::filesystem::path(driver.ResultsPath()).parent_path().string();
        control =
            std::make_unique<TFormDeskControl>(*desk, folder.empty() ? std::string() : folder + "/", false);
        control->Reserved = driver.ResultsPath();
        // The station's lessons and initial conditions come from the script's own folder.
        control->LessonsFolder = (driver.ScriptFolder.empty() ? std::string(".") : driver.ScriptFolder) + "/";
        control->OnFreeze = [&pacer](bool frozen) { return pacer->Freeze(frozen); };
        control->OnRate = [&pacer](double rate) { return pacer->SetRate(rate); };
        control->FrozenNow = [&pacer] { return pacer->Frozen(); };
        control->RateNow = [&pacer] { return pacer->Rate(); };
        // Many desk-runs share a machine: in an open room each is told apart
        // by its process too.
        std::string deskName = inClass.Settings->User;
        if (deskName.empty()) {
            const char* user = std::getenv("USER");
            deskName =
                OpenRoomDeskName(QHostInfo::localHostName().toStdString() + "/" + std::to_string(::getpid()),
                                 user ? user : "");
        }
        link = std::make_unique<TDeskClassLink>(*desk, *control, *inClass.Settings, deskName);
        link->OnLog = [](const std::string& line) { std::cerr << "desk-run: class: " << line << '\n'; };
        if (std::string why; !link->Start(why)) {
            std::cerr << "desk-run: cannot join the class: " << why << '\n';
            return ExitUsage;
        }
        std::cout << "desk-run: in class " << inClass.Settings->ClassName << " as " << deskName << std::endl;
    }
    const auto advance = [&pacer](std::int64_t ms) { pacer->Advance(ms); };
    TIgnoredNotes ignored(std::cerr);
    RunScriptActions(
        clock, driver, script,
        [&](const TScriptAction& action, TActionOutcome outcome) {
            if (outcome == TActionOutcome::Ignored) {
                ignored.Note(action, desk->DeskTime().Now());
            } else if (outcome == TActionOutcome::StateNotSaved) {
                stateNotSaved = true;
                std::cerr << "desk-run: line " << action.Line << ": " << ActionName(action)
                          << ": the state file " << driver.StateError() << "\n";
            } else if (outcome == TActionOutcome::SaveFailed) {
                std::cerr << "desk-run: line " << action.Line << ": " << ActionName(action)
                          << ": the results file " << driver.ResultsPath()
                          << " could not be written: " << driver.SaveError() << "; the desk runs on\n";
            }
        },
        pacer ? std::function<void(std::int64_t)>(advance) : std::function<void(std::int64_t)>());
    if (!driver.Ended()) {
        TScriptAction end;
        end.TimeMs = script.EndMs;
        end.Kind = TActionKind::End;
        driver.Do(end);
    }
    ignored.Finish();
    // The run's own length: the last wall step may carry desk time a little
    // past the script's end.
    const std::int64_t deskMs = std::min(desk->DeskTime().Now(), script.EndMs);
    const bool noRecords = HistoryList.empty();
    // A lesson with criteria is assessed at the run's end, whatever the score.
    const std::string assessment = desk->AssessmentFileText();
    if (link) link->Leave();
    link.reset();
    desk.reset();

    std::cout << assessment;
    if (stateNotSaved) return ExitNotSaved;
    if (driver.Saved() && !driver.LabError().empty()) {
        std::cerr << "desk-run: the results are in " << driver.ResultsPath()
                  << ", but the lab file could not be written: " << driver.LabError() << '\n';
        return ExitNotSaved;
    }
    if (driver.Saved()) {
        std::cout << "desk-run: " << FormatSeconds(deskMs) << " s of desk time, " << HistoryList.size()
                  << " history records; results in " << driver.ResultsPath() << '\n';
        return 0;
    }
    if (!driver.SaveError().empty()) {
        std::cerr << "desk-run: the results file " << driver.ResultsPath()
                  << " could not be written: " << driver.SaveError()
                  << (!force && WouldReplaceFile(driver.ResultsPath()) ? "; --force replaces it" : "")
                  << '\n';
        return ExitNotSaved;
    }
    if (noRecords)
        std::cout << "desk-run: the run made no history record; no results file written\n";
    else
        std::cout << "desk-run: closed without saving; no results file written\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << "usage: desk-run SCRIPT [--state FILE] [--data FILE] [--out RESULTS] [--force] [--lab]\n"
                     "                [--lesson FILE] [--assess]\n"
                     "                [--class HOST[:PORT] --class-name NAME | --class-ini FILE] [--rate R]\n"
                     "       desk-run --soak HOURS --seed N [--faults] [--data FILE] [--out RESULTS]\n"
                     "       desk-run --help | --version\n"
                     "\n"
                     "The real desk, off screen and in virtual time, worked by a script of timed\n"
                     "operator actions (a SCRIPT named *.lesson is played as the desk plays a\n"
                     "lesson), or by a random operator for a soak.\n"
                     "\n"
                     "  --state FILE          start the run from a state file\n"
                     "  --data FILE           the reactor data file instead of the shipped one\n"
                     "  --out RESULTS         the results file (by default beside the script, or in\n"
                     "                        the documents folder where the script's folder is\n"
                     "                        read-only)\n"
                     "  --force               replace a results file already there\n"
                     "  --lab                 write the lab file NAME_lab.csv beside the results\n"
                     "  --lesson FILE         play that lesson's faults, conditions and criteria, the\n"
                     "                        script's actions standing for the student's\n"
                     "  --assess              print the lesson's assessment and write no files\n"
                     "  --class HOST[:PORT]   join the class on that broker, with --class-name NAME\n"
                     "  --class-name NAME     the class to join\n"
                     "  --class-ini FILE      join the class that a seat's class.ini names\n"
                     "  --rate R              desk seconds per wall second in a class (0.1 to 100, 1\n"
                     "                        by default)\n"
                     "  --soak HOURS          a random operator for that many desk hours\n"
                     "  --seed N              the random operator's seed\n"
                     "  --faults              the random operator also springs malfunctions\n"
                     "  --help                print this and end\n"
                     "  --version             print the version and end\n"
                     "\n"
                     "Script lines: TIME ACTION [ARG...], TIME in seconds of desk time; # begins a comment.\n"
                     "  language NAME\n"
                     "  identifier TEXT\n"
                     "  clock hh:mm:ss\n"
                     "  rod BV1|BV2|MAN|AUTO up|down [COUNT]\n"
                     "  source in|out\n"
                     "  pump\n"
                     "  range auto|down|up\n"
                     "  auto\n"
                     "  setpoint N\n"
                     "  inlet N\n"
                     "  scram\n"
                     "  reset\n"
                     "  close yes|no|cancel\n"
                     "  rate 1|2|5|10|30\n"
                     "  freeze SECONDS\n"
                     "  backtrack hh:mm:ss\n"
                     "  save-state FILE\n"
                     "  lab meter|fit SECONDS|reading SECONDS [NOTE]|drop BV1|BV2\n"
                     "  end\n"
                     "\n"
                     "Exit status: 0 done, 1 reactor data file or state file refused, 2 bad script or\n"
                     "usage, 3 the results file (or the lab file beside it) could not be written, 4 a soak\n"
                     "found a broken invariant.\n";
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "desk-run (Reactor Desk) " << ReactorVersion << '\n';
        return 0;
    }
    std::string script, dataFile, statePath, resultsPath, soakHours, seed, classIni, rate, lessonPath;
    bool soak = false, force = false, lab = false, faults = false, assess = false;
    std::vector<std::string> rest(argv + 1, argv + argc);
    const TClassArgs classArgs = TakeClassArgs(rest);
    const int count = static_cast<int>(rest.size());
    for (int i = 0; i < count; ++i) {
        const std::string arg = rest[static_cast<std::size_t>(i)];
        const bool hasValue = i + 1 < count;
        const auto next = [&] { return rest[static_cast<std::size_t>(++i)]; };
        if (arg == "--class-ini" && hasValue) {
            classIni = next();
        } else if (arg == "--rate" && hasValue) {
            rate = next();
        } else if (arg == "--state" && hasValue) {
            statePath = next();
        } else if (arg == "--data" && hasValue) {
            dataFile = next();
        } else if (arg == "--out" && hasValue) {
            resultsPath = next();
        } else if (arg == "--force") {
            force = true;
        } else if (arg == "--lab") {
            lab = true;
        } else if (arg == "--lesson" && hasValue) {
            lessonPath = next();
        } else if (arg == "--assess") {
            assess = true;
        } else if (arg == "--faults") {
            faults = true;
        } else if (arg == "--soak" && hasValue) {
            soak = true;
            soakHours = next();
        } else if (arg == "--seed" && hasValue) {
            seed = next();
        } else if (!arg.empty() && arg[0] != '-' && script.empty()) {
            script = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            return Usage("a second script " + QuotedText(arg) + "; a run plays one");
        } else if (!hasValue &&
                   (arg == "--class-ini" || arg == "--rate" || arg == "--state" || arg == "--data" ||
                    arg == "--out" || arg == "--soak" || arg == "--seed" || arg == "--lesson")) {
            return Usage(arg + " needs a value");
        } else {
            return Usage("unknown option " + QuotedText(arg));
        }
    }
    if (soak && !script.empty()) return Usage("--soak runs no script");
    if (!soak && script.empty()) return Usage("no script given");
    if (!soak && !seed.empty()) return Usage("--seed goes with --soak");
    if (!soak && faults) return Usage("--faults goes with --soak");
    // A class only when asked (and never for a soak); desk-run reads no
    // class.ini of its own accord.
    TClassRun inClass;
    if (classArgs.Given || !classIni.empty()) {
        if (soak) return Usage("a soak joins no class");
        if (!classIni.empty() && !FileExists(classIni)) {
            std::cerr << "desk-run: --class-ini " << classIni << ": " << WhyNoFile(classIni) << '\n';
            return ExitUsage;
        }
        std::string why;
        inClass.Settings = ClassSettingsFor(classArgs, classIni, why);
        if (!inClass.Settings) {
            std::cerr << "desk-run: " << why << '\n';
            return ExitUsage;
        }
    }
    if (!rate.empty()) {
        const std::optional<double> r = TextToReal(rate);
        if (!inClass.Settings || !r || *r < MinDeskRate || *r > MaxDeskRate) {
            std::cerr << "desk-run: --rate takes a rate from 0.1 to 100, with --class\n";
            return ExitUsage;
        }
        inClass.Rate = *r;
    }
    if (soak && lab) return Usage("--lab goes with a script, not with --soak");
    if (soak && (assess || !lessonPath.empty()))
        return Usage("--assess and --lesson go with a script, not with --soak");
    if (soak && !statePath.empty()) return Usage("--state goes with a script, not with --soak");

    // The desk is off screen whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StandardMessages = qInstallMessageHandler(QuietOffscreenNotes);
    QApplication app(argc, argv);

    if (!soak)
        return RunScriptFile(script, dataFile, statePath, resultsPath, force, lab, inClass, lessonPath,
                             assess);

    const std::optional<double> hours = TextToReal(soakHours);
    const std::optional<std::int32_t> seedValue = TextToInt(seed);
    if (!hours || *hours <= 0 || *hours > 24 * 366 || !seedValue || *seedValue < 0) {
        std::cerr << "desk-run: --soak takes hours above 0 and --seed a whole number from 0\n";
        return ExitUsage;
    }
    // The desk's model ticks every 100 ms: a shorter soak would check nothing.
    constexpr double TickHours = 0.1 / 3600.0;
    if (*hours < TickHours) {
        std::cerr << "desk-run: --soak " << soakHours
                  << ": shorter than one desk tick (0.1 s); a soak needs at least one tick to check\n";
        return ExitUsage;
    }
    if (!StartModel(dataFile)) return ExitDataRefused;
    TSoakOptions options;
    options.Hours = *hours;
    options.Seed = static_cast<std::uint64_t>(*seedValue);
    options.ResultsPath = resultsPath;
    options.Faults = faults;
    options.Progress = isatty(STDERR_FILENO) != 0;
    return RunSoak(options, std::cout, std::cerr);
}
