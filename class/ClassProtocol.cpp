#include "class/ClassProtocol.h"

#include <array>
#include <cmath>

namespace {

bool ValidLevel(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

constexpr std::array<std::string_view, 6> TopicKinds = {"state",   "message", "status",
                                                        "results", "answer",  "command"};

// Every payload carries "v"; this one reads only its own version.
bool RightVersion(const TJsonObject& o) {
    const auto v = o.Number("v");
    return v && *v == ClassProtocolVersion;
}

constexpr std::array<std::string_view, 9> ActionNames = {"freeze", "run",   "rate", "state",  "lesson",
                                                         "fault",  "clear", "text", "hand-in"};

// A name of a state file, lesson or malfunction: one topic-safe level, never a path.
bool ValidItemName(std::string_view name) {
    return ValidLevel(name);
}

} // namespace

bool ValidClassName(std::string_view name) {
    return ValidLevel(name);
}

bool ValidDeskName(std::string_view name) {
    return ValidLevel(name) && name != AllDesks;
}

std::string DeskTopic(std::string_view className, std::string_view desk, TDeskTopic kind) {
    std::string t(ClassTopicRoot);
    t += '/';
    t += className;
    t += '/';
    t += desk;
    t += '/';
    t += TopicKinds[static_cast<std::size_t>(kind)];
    return t;
}

std::string EveryDeskTopic(std::string_view className, TDeskTopic kind) {
    return DeskTopic(className, "+", kind);
}

bool SplitDeskTopic(std::string_view topic, std::string_view className, std::string& desk, TDeskTopic& kind) {
    std::string prefix(ClassTopicRoot);
    prefix += '/';
    prefix += className;
    prefix += '/';
    if (topic.substr(0, prefix.size()) != prefix) return false;
    topic.remove_prefix(prefix.size());
    const std::size_t slash = topic.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view d = topic.substr(0, slash), k = topic.substr(slash + 1);
    if (!ValidLevel(d)) return false;
    for (std::size_t i = 0; i < TopicKinds.size(); ++i) {
        if (TopicKinds[i] == k) {
            desk = std::string(d);
            kind = static_cast<TDeskTopic>(i);
            return true;
        }
    }
    return false;
}

std::string EncodeState(const TDeskStatePayload& s) {
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("seq", s.Seq)
        .Add("time", s.Time)
        .Add("identifier", s.Identifier)
        .Add("source", s.Source)
        .Add("bv1", s.WorthBV1)
        .Add("bv2", s.WorthBV2)
        .Add("man", s.WorthMan)
        .Add("autoRod", s.WorthAuto)
        .Add("pump", s.Pump)
        .Add("power", s.Power)
        .Add("period", s.Period)
        .Add("tFuel", s.TFuel)
        .Add("tClad", s.TClad)
        .Add("tCool", s.TCool)
        .Add("tInlet", s.TInlet)
        .Add("tripped", s.Tripped)
        .Add("auto", s.AutoControl)
        .Add("rate", s.Rate)
        .Add("frozen", s.Frozen)
        .Text();
}

std::optional<TDeskStatePayload> DecodeState(std::string_view payload, std::string* why) {
    const TJsonRead r = ReadJsonObject(payload);
    const auto fail = [why](const std::string& reason) -> std::optional<TDeskStatePayload> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!r.Ok) return fail(r.Error);
    const TJsonObject& o = r.Object;
    if (!RightVersion(o)) return fail("not version 1");
    TDeskStatePayload s;
    const std::string* time = o.String("time");
    const auto power = o.Number("power"), period = o.Number("period");
    const auto tripped = o.Bool("tripped");
    if (!time || !power || !period || !tripped) return fail("time, power, period or tripped missing");
    s.Time = *time;
    s.Power = *power;
    s.Period = *period;
    s.Tripped = *tripped;
    if (const std::string* id = o.String("identifier")) s.Identifier = *id;
    const auto number = [&o](std::string_view key, double& field) {
        if (const auto v = o.Number(key)) field = *v;
    };
    double seq = 0;
    number("seq", seq);
    s.Seq = static_cast<std::int64_t>(seq);
    number("source", s.Source);
    number("bv1", s.WorthBV1);
    number("bv2", s.WorthBV2);
    number("man", s.WorthMan);
    number("autoRod", s.WorthAuto);
    number("pump", s.Pump);
    number("tFuel", s.TFuel);
    number("tClad", s.TClad);
    number("tCool", s.TCool);
    number("tInlet", s.TInlet);
    number("rate", s.Rate);
    if (const auto a = o.Bool("auto")) s.AutoControl = *a;
    if (const auto f = o.Bool("frozen")) s.Frozen = *f;
    return s;
}

std::string EncodeMessage(const TDeskMessagePayload& m) {
    return TJsonWriter().Add("v", ClassProtocolVersion).Add("seq", m.Seq).Add("line", m.Line).Text();
}

std::optional<TDeskMessagePayload> DecodeMessage(std::string_view payload) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    const std::string* line = r.Object.String("line");
    if (!line) return std::nullopt;
    TDeskMessagePayload m;
    m.Line = *line;
    m.Seq = static_cast<std::int64_t>(r.Object.Number("seq").value_or(0));
    return m;
}

std::string EncodeStatus(TDeskPresence presence, std::string_view identifier) {
    const char* word = presence == TDeskPresence::Online ? "online"
                       : presence == TDeskPresence::Lost ? "lost"
                                                         : "offline";
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("status", word)
        .Add("identifier", identifier)
        .Text();
}

std::optional<TDeskPresence> DecodeStatus(std::string_view payload, std::string* identifier) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    const std::string* word = r.Object.String("status");
    if (!word) return std::nullopt;
    if (identifier) {
        const std::string* id = r.Object.String("identifier");
        *identifier = id ? *id : std::string();
    }
    if (*word == "online") return TDeskPresence::Online;
    if (*word == "lost") return TDeskPresence::Lost;
    if (*word == "offline") return TDeskPresence::Offline;
    return std::nullopt;
}

std::string EncodeResults(const TDeskResultsPayload& results) {
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("command", results.Command)
        .Add("identifier", results.Identifier)
        .Add("file", results.FileName)
        .Add("text", results.Text)
        .Text();
}

std::optional<TDeskResultsPayload> DecodeResults(std::string_view payload, std::string* why) {
    const TJsonRead r = ReadJsonObject(payload);
    const auto fail = [why](const std::string& reason) -> std::optional<TDeskResultsPayload> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!r.Ok) return fail(r.Error);
    if (!RightVersion(r.Object)) return fail("not version 1");
    const std::string *file = r.Object.String("file"), *text = r.Object.String("text");
    if (!file || !text) return fail("file or text missing");
    TDeskResultsPayload p;
    p.FileName = *file;
    p.Text = *text;
    if (const std::string* id = r.Object.String("identifier")) p.Identifier = *id;
    p.Command = static_cast<std::int64_t>(r.Object.Number("command").value_or(0));
    return p;
}

std::string_view ActionName(TClassAction action) {
    return ActionNames[static_cast<std::size_t>(action)];
}

std::optional<TClassAction> ActionNamed(std::string_view name) {
    for (std::size_t i = 0; i < ActionNames.size(); ++i)
        if (ActionNames[i] == name) return static_cast<TClassAction>(i);
    return std::nullopt;
}

std::string EncodeCommand(std::string_view className, const TClassCommand& c) {
    TJsonWriter w;
    w.Add("v", ClassProtocolVersion)
        .Add("class", className)
        .Add("id", c.Id)
        .Add("action", ActionName(c.Action));
    switch (c.Action) {
    case TClassAction::Rate:
        w.Add("rate", c.Rate);
        break;
    case TClassAction::State:
    case TClassAction::Lesson:
    case TClassAction::Fault:
    case TClassAction::Clear:
        w.Add("name", c.Name);
        break;
    case TClassAction::Text:
        w.Add("text", c.Text);
        break;
    default:
        break;
    }
    return w.Text();
}

std::optional<TClassCommand> CheckCommand(std::string_view payload, std::string_view className,
                                          std::string& why) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok) {
        why = "not a JSON object: " + r.Error;
        return std::nullopt;
    }
    const TJsonObject& o = r.Object;
    if (!RightVersion(o)) {
        why = "not version 1";
        return std::nullopt;
    }
    const std::string* cls = o.String("class");
    if (!cls || *cls != className) {
        why = "not for this class";
        return std::nullopt;
    }
    const std::string* actionName = o.String("action");
    const auto action = actionName ? ActionNamed(*actionName) : std::nullopt;
    if (!action) {
        why = actionName ? "unknown action \"" + *actionName + "\"" : "no action";
        return std::nullopt;
    }
    TClassCommand c;
    c.Action = *action;
    const auto id = o.Number("id");
    if (!id || *id < 0 || *id > 9e15 || std::floor(*id) != *id) {
        why = "no command id";
        return std::nullopt;
    }
    c.Id = static_cast<std::int64_t>(*id);
    switch (c.Action) {
    case TClassAction::Rate: {
        const auto rate = o.Number("rate");
        if (!rate || *rate < MinDeskRate || *rate > MaxDeskRate) {
            why = "rate out of range";
            return std::nullopt;
        }
        c.Rate = *rate;
        break;
    }
    case TClassAction::State:
    case TClassAction::Lesson:
    case TClassAction::Fault:
    case TClassAction::Clear: {
        const std::string* name = o.String("name");
        // Clear without a name clears every malfunction.
        if (c.Action == TClassAction::Clear && (!name || name->empty())) break;
        if (!name || !ValidItemName(*name)) {
            why = "no valid name";
            return std::nullopt;
        }
        c.Name = *name;
        break;
    }
    case TClassAction::Text: {
        const std::string* text = o.String("text");
        if (!text || text->empty() || text->size() > MaxCommandText) {
            why = "text missing or too long";
            return std::nullopt;
        }
        for (const char ch : *text) {
            if (static_cast<unsigned char>(ch) < 0x20) {
                why = "a control character in the text";
                return std::nullopt;
            }
        }
        c.Text = *text;
        break;
    }
    default:
        break;
    }
    return c;
}

std::string EncodeAnswer(const TCommandAnswer& a) {
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("id", a.Id)
        .Add("action", a.Action)
        .Add("done", a.Done)
        .Add("reason", a.Reason)
        .Add("time", a.Time)
        .Text();
}

std::optional<TCommandAnswer> DecodeAnswer(std::string_view payload) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    TCommandAnswer a;
    const auto done = r.Object.Bool("done");
    if (!done) return std::nullopt;
    a.Done = *done;
    a.Id = static_cast<std::int64_t>(r.Object.Number("id").value_or(0));
    if (const std::string* s = r.Object.String("action")) a.Action = *s;
    if (const std::string* s = r.Object.String("reason")) a.Reason = *s;
    if (const std::string* s = r.Object.String("time")) a.Time = *s;
    return a;
}
