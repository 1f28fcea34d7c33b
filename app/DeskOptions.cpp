/*
 * Turns the words after the program's name into a TDeskOptions in one pass from left to right. The
 * desk's own options set flags or file names. The class options are copied with their values for
 * later parsing. Qt's options are stepped over, with their value when they take one. Anything else
 * is recorded as the refusal.
 */
#include "app/DeskOptions.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's own options (with one dash or two), which QApplication takes off the
// command line; those in the first list take a value.
constexpr std::array<std::string_view, 16> QtValueOptions = {"platform",      "platformpluginpath",
                                                             "platformtheme", "plugin",
                                                             "qmljsdebugger", "qwindowgeometry",
                                                             "qwindowicon",   "qwindowtitle",
                                                             "session",       "display",
                                                             "geometry",      "style",
                                                             "stylesheet",    "name",
                                                             "title",         "visual"};
constexpr std::array<std::string_view, 5> QtFlagOptions = {"reverse", "widgetcount", "nograb", "dograb",
                                                           "sync"};

// The option's name without its dashes when it is one of Qt's; empty if not.
std::string_view QtName(std::string_view arg) {
    // Too short or no leading dash gives empty. Otherwise one or two dashes are cut, so "-style"
    // and "--style" both give "style" for the lookups in the two lists.
    if (arg.size() < 2 || arg[0] != '-') return {};
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    return arg;
}

} // namespace

std::string DeskUsage() {
    return "usage: ReactorDesk [--lesson FILE] [--state FILE] [--class HOST[:PORT] --class-name NAME]\n"
           "       ReactorDesk --start-check [language|desk]\n"
           "       ReactorDesk --help | --version\n"
           "\n"
           "  --lesson FILE        play the lesson FILE once the desk is up\n"
           "  --state FILE         start the run from the state file FILE\n"
           "  --class HOST[:PORT]  join the class on that broker (with --class-name)\n"
           "  --class-name NAME    the class to join\n"
           "  --start-check STAGE  start, check that STAGE comes up, and end\n"
           "  --help               print this text and end\n"
           "  --version            print the version and end\n"
           "Qt's own options (-platform, -style, ...) are taken as Qt takes them.\n";
}

TDeskOptions ReadDeskOptions(const std::vector<std::string>& args) {
    TDeskOptions o;
    // Only the first refusal is kept and the scan goes on. So "--x --help" still sets Help, with
    // Error naming "--x".
    const auto refuse = [&o](std::string why) {
        if (o.Error.empty()) o.Error = std::move(why);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Whether a next word exists to be taken as this option's value.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            o.Help = true;
        } else if (a == "--version") {
            o.Version = true;
        } else if (a == "--start-check") {
            // For example, "--start-check language" sets StartStage to "language". With
            // "--start-check --help", the stage stays empty and "--help" is read on the next turn.
            o.StartCheck = true;
            // Its stage is optional: the next word, unless it is an option.
            if (hasValue && (args[i + 1].empty() || args[i + 1][0] != '-')) o.StartStage = args[++i];
        } else if (a == "--lesson" || a == "--state") {
            // A trailing "--lesson" or "--state" is refused, for example "--lesson needs a file".
            if (!hasValue) {
                refuse(a + " needs a file");
                continue;
            }
            (a == "--lesson" ? o.Lesson : o.State) = args[++i];
        } else if (a == "--class" || a == "--class-name") {
            // The value is taken whatever it is, even if it starts with a dash. A trailing
            // "--class" goes in alone.
            o.ClassArgs.push_back(a);
            if (hasValue) o.ClassArgs.push_back(args[++i]);
        } else if (const std::string_view qt = QtName(a);
                   std::find(QtValueOptions.begin(), QtValueOptions.end(), qt) != QtValueOptions.end()) {
            // "-style Fusion" consumes both words. With no value, the refusal is recorded and the
            // step past the end ends the loop.
            if (!hasValue) refuse(a + " needs a value");
            ++i;
        } else if (std::find(QtFlagOptions.begin(), QtFlagOptions.end(), qt) != QtFlagOptions.end()) {
            // Qt's, taken as it is.
        } else if (!a.empty() && a[0] == '-') {
            // A dashed word in neither list, such as "--x", counts as an unknown option.
            refuse("unknown option " + QuotedText(a));
        } else {
            // A bare word is refused too, with a hint, since a lesson is only taken through
            // --lesson.
            refuse("unexpected argument " + QuotedText(a) + " (a lesson is given as --lesson FILE)");
        }
    }
    return o;
}
