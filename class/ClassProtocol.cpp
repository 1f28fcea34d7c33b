/*
 * Defines the class link's topics and payloads. It builds and splits topic names of the form
 * ClassTopicRoot/class/desk/kind, and encodes and decodes each payload kind as ClassJson's flat
 * objects. Encoders write the protocol version "v"; decoders refuse any other version, require a
 * few fields per kind and bound or default the rest. CheckCommand is the strictest decoder: it
 * checks size, class, id and action, and reports through answerId and answerAction whether a
 * refusal may be answered. The name tables are indexed by enum value, so their order must follow
 * the enums.
 */
#include "class/ClassProtocol.h"

#include <array>
#include <cmath>

namespace {

// Allows 1 to 64 of A-Z, a-z, 0-9, '_', '-' and '.', but never "." or "..". '/' and the MQTT
// wildcards '+' and '#' are all outside this set, so a valid name stays a single topic level.
bool ValidLevel(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return name != "." && name != "..";
}

// DeskTopic indexes this by TDeskTopic's value, and SplitDeskTopic maps a position back to it, so
// the order must follow the enum.
constexpr std::array<std::string_view, 6> TopicKinds = {"state",   "message", "status",
                                                        "results", "answer",  "command"};

// Every payload carries "v"; this one reads only its own version.
bool RightVersion(const TJsonObject& o) {
    // A missing or non-number "v" fails as well.
    const auto v = o.Number("v");
    return v && *v == ClassProtocolVersion;
}

// Each position is a TClassAction value, in ActionName and in ActionNamed alike.
constexpr std::array<std::string_view, 11> ActionNames = {
    "freeze", "run", "rate", "state", "lesson", "fault", "clear", "text", "hand-in", "resend", "receipt"};

// Each position is a TSeqKind value, and SeqKinds sets the size.
constexpr std::array<std::string_view, SeqKinds> SeqNames = {"message", "answer", "results"};

// A whole number from 0 below 2^53, or nullopt.
std::optional<std::int64_t> Count(const TJsonObject& o, std::string_view key) {
    // The bound 9e15 lies below 2^53 (about 9.007e15), so every accepted value is a whole double
    // that converts exactly. 2.5 and -1 both give nullopt.
    const auto v = o.Number(key);
    if (!v || *v < 0 || *v > 9e15 || std::floor(*v) != *v) return std::nullopt;
    return static_cast<std::int64_t>(*v);
}

std::string StringOr(const TJsonObject& o, std::string_view key, std::size_t bound) {
    const std::string* s = o.String(key);
    // An absent key or a non-string value gives an empty string; a present string is shortened by
    // CutText to bound.
    return s ? CutText(*s, bound) : std::string();
}

// A name of a state file, lesson or malfunction: one topic-safe level, never a path.
bool ValidItemName(std::string_view name) {
    return ValidLevel(name);
}

} // namespace

bool ValidClassName(std::string_view name) {
    return ValidLevel(name);
}

bool ValidDeskName(std::string_view name) {
    // AllDesks passes as a level but is refused as a seat name.
    return ValidLevel(name) && name != AllDesks;
}

// Parts are joined as given, without checks. Example: "physics-1", "seat07" and Status give
// ClassTopicRoot + "/physics-1/seat07/status".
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

// '+' in the desk position is MQTT's single-level wildcard, so one subscription matches that kind
// for every desk.
std::string EveryDeskTopic(std::string_view className, TDeskTopic kind) {
    return DeskTopic(className, "+", kind);
}

// The topic must begin with root/className/ exactly, then hold a valid desk level and a kind equal
// in full to a TopicKinds entry. Any extra level after the kind fails the match. desk and kind are
// written only on success.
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

std::size_t MaxPayloadBytes(TDeskTopic kind) {
    // Results carry chunks of a hand-in and get ChunkPayloadBound; every other kind, commands
    // included, gets SmallPayloadBound.
    return kind == TDeskTopic::Results ? ChunkPayloadBound : SmallPayloadBound;
}

std::string_view SeqKindName(TSeqKind kind) {
    return SeqNames[static_cast<std::size_t>(kind)];
}

std::optional<TSeqKind> SeqKindNamed(std::string_view name) {
    for (std::size_t i = 0; i < SeqNames.size(); ++i)
        if (SeqNames[i] == name) return static_cast<TSeqKind>(i);
    return std::nullopt;
}

// Unlike ValidLevel, this allows a space and '+', as in "pump trip", and does not refuse "." or
// "..".
bool ValidFaultName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == ' ' || c == '.' || c == '-' || c == '+' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The run fields are written only while Run is non-empty. score and openCriteria are written only
// when Score is 0 or more, so a negative Score means no score. LastSent's three counts go out as
// lines, answers and chunks.
std::string EncodeState(const TDeskStatePayload& s) {
    TJsonWriter w;
    w.Add("v", ClassProtocolVersion)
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
        .Add("frozen", s.Frozen);
    if (!s.Run.empty()) {
        w.Add("run", s.Run)
            .Add("series", s.Series)
            .Add("lines", s.LastSent[0])
            .Add("answers", s.LastSent[1])
            .Add("chunks", s.LastSent[2])
            .Add("faults", s.Faults);
    }
    if (s.Score >= 0) w.Add("score", s.Score).Add("openCriteria", s.OpenCriteria);
    return w.Text();
}

// Only time, power, period and tripped are required. Any other number or bool that is absent or of
// another type keeps the TDeskStatePayload default, and counts that are not whole and non-negative
// become 0. When why is given, it receives the reason for a nullopt.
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
    s.Identifier = StringOr(o, "identifier", ShownLineBound);
    s.Run = StringOr(o, "run", ShownNameBound);
    s.Series = Count(o, "series").value_or(0);
    s.LastSent[0] = Count(o, "lines").value_or(0);
    s.LastSent[1] = Count(o, "answers").value_or(0);
    s.LastSent[2] = Count(o, "chunks").value_or(0);
    s.Faults = StringOr(o, "faults", ShownLineBound * 2);
    const auto number = [&o](std::string_view key, double& field) {
        if (const auto v = o.Number(key)) field = *v;
    };
    // seq is read through number, not Count, so a fractional value is truncated toward zero.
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
    // A score out of its range is none.
    if (const auto score = o.Number("score"); score && *score >= 0 && *score <= 100) {
        s.Score = *score;
        // openCriteria is read only together with a valid score.
        s.OpenCriteria = StringOr(o, "openCriteria", ShownLineBound * 2);
    }
    return s;
}

std::string EncodeMessage(const TDeskMessagePayload& m) {
    TJsonWriter w;
    w.Add("v", ClassProtocolVersion).Add("seq", m.Seq).Add("line", m.Line);
    if (!m.Run.empty()) w.Add("run", m.Run);
    return w.Text();
}

// Only line is required, and it is kept whole. A missing seq reads as 0 and a missing run as
// empty.
std::optional<TDeskMessagePayload> DecodeMessage(std::string_view payload) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    const std::string* line = r.Object.String("line");
    if (!line) return std::nullopt;
    TDeskMessagePayload m;
    m.Line = *line;
    m.Seq = Count(r.Object, "seq").value_or(0);
    m.Run = StringOr(r.Object, "run", ShownNameBound);
    return m;
}

// Every presence other than Online and Lost is written as "offline". Empty lists are left out, and
// DecodeFullStatus reads them back as empty.
std::string EncodeStatus(const TDeskStatus& st) {
    const char* word = st.Presence == TDeskPresence::Online ? "online"
                       : st.Presence == TDeskPresence::Lost ? "lost"
                                                            : "offline";
    TJsonWriter w;
    w.Add("v", ClassProtocolVersion).Add("status", word).Add("identifier", st.Identifier);
    if (!st.Run.empty()) w.Add("run", st.Run);
    if (!st.Faults.empty()) w.Add("faults", st.Faults);
    if (!st.Lessons.empty()) w.Add("lessons", st.Lessons);
    if (!st.States.empty()) w.Add("states", st.States);
    if (!st.Rates.empty()) w.Add("rates", st.Rates);
    return w.Text();
}

// Builds a status with only presence and identifier; its run and lists are empty.
std::string EncodeStatus(TDeskPresence presence, std::string_view identifier) {
    TDeskStatus st;
    st.Presence = presence;
    st.Identifier = std::string(identifier);
    return EncodeStatus(st);
}

// A status word other than online, lost or offline refuses the payload instead of taking a
// default.
std::optional<TDeskStatus> DecodeFullStatus(std::string_view payload) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    const std::string* word = r.Object.String("status");
    if (!word) return std::nullopt;
    TDeskStatus st;
    if (*word == "online")
        st.Presence = TDeskPresence::Online;
    else if (*word == "lost")
        st.Presence = TDeskPresence::Lost;
    else if (*word == "offline")
        st.Presence = TDeskPresence::Offline;
    else
        return std::nullopt;
    st.Identifier = StringOr(r.Object, "identifier", ShownLineBound);
    st.Run = StringOr(r.Object, "run", ShownNameBound);
    // The lists are read whole here; SplitList bounds their items.
    for (auto [key, field] : {std::pair{"faults", &st.Faults}, std::pair{"lessons", &st.Lessons},
                              std::pair{"states", &st.States}, std::pair{"rates", &st.Rates}})
        if (const std::string* s = r.Object.String(key)) *field = *s;
    return st;
}

// Wraps DecodeFullStatus for callers that need only presence and identifier; identifier is written
// only on success.
std::optional<TDeskPresence> DecodeStatus(std::string_view payload, std::string* identifier) {
    const auto st = DecodeFullStatus(payload);
    if (!st) return std::nullopt;
    if (identifier) *identifier = st->Identifier;
    return st->Presence;
}

// Every field is always written, part and parts included, so a single-part hand-in goes out as
// part 1 of 1.
std::string EncodeResults(const TDeskResultsPayload& results) {
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("command", results.Command)
        .Add("identifier", results.Identifier)
        .Add("file", results.FileName)
        .Add("text", results.Text)
        .Add("run", results.Run)
        .Add("seq", results.Seq)
        .Add("part", results.Part)
        .Add("parts", results.Parts)
        .Text();
}

// file and text are required and kept whole. identifier and run are cut to their bounds, and
// command and seq default to 0.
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
    p.Identifier = StringOr(r.Object, "identifier", ShownLineBound);
    p.Command = Count(r.Object, "command").value_or(0);
    p.Run = StringOr(r.Object, "run", ShownNameBound);
    p.Seq = Count(r.Object, "seq").value_or(0);
    // A payload without parts is a whole file, as older desks send it.
    const auto part = Count(r.Object, "part").value_or(1), parts = Count(r.Object, "parts").value_or(1);
    // Part 3 of 2, a part of 0, or more parts than MaxHandInParts is refused; with both keys
    // absent, 1 of 1 passes.
    if (part < 1 || parts < 1 || part > parts || parts > MaxHandInParts) return fail("part out of range");
    p.Part = static_cast<int>(part);
    p.Parts = static_cast<int>(parts);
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

// The extra fields depend on the action: rate, name, text, Resend's kind, from and run, or
// Receipt's of and run. Any other action sends only v, class, id and action.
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
    case TClassAction::Resend:
        w.Add("kind", SeqKindName(c.Stream)).Add("from", c.From).Add("run", c.Run);
        break;
    case TClassAction::Receipt:
        w.Add("of", c.Of).Add("run", c.Run);
        break;
    default:
        break;
    }
    return w.Text();
}

// Checks run in order: size, JSON, version, class, id, action, then the action's own fields.
// Refusals before the id is known leave answerId at -1, since there is nothing to answer. After
// that, answerId holds the id and answerAction the shortened action name. Resend and Receipt are
// the exception: they keep -1, so their refusals go unanswered.
std::optional<TClassCommand> CheckCommand(std::string_view payload, std::string_view className,
                                          std::string& why, std::int64_t* answerId,
                                          std::string* answerAction) {
    if (answerId) *answerId = -1;
    // The size is checked before parsing, so an oversized payload is never read.
    if (payload.size() > MaxPayloadBytes(TDeskTopic::Command)) {
        why = "a payload of " + std::to_string(payload.size()) + " bytes";
        return std::nullopt;
    }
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
    // A missing class key is refused the same way as a different class.
    if (!cls || *cls != className) {
        why = "not for this class";
        return std::nullopt;
    }
    const auto id = Count(o, "id");
    if (!id) {
        why = "no command id";
        return std::nullopt;
    }
    const std::string* actionName = o.String("action");
    const auto action = actionName ? ActionNamed(*actionName) : std::nullopt;
    // From here on the refusal can be answered, except to what is never answered.
    if (answerAction) *answerAction = actionName ? CutText(*actionName, ShownNameBound) : std::string();
    if (answerId && !(action && (*action == TClassAction::Resend || *action == TClassAction::Receipt)))
        *answerId = *id;
    if (!action) {
        why = actionName ? "unknown action \"" + CutText(*actionName, QuoteBound) + "\"" : "no action";
        return std::nullopt;
    }
    TClassCommand c;
    c.Action = *action;
    c.Id = *id;
    switch (c.Action) {
    case TClassAction::Rate: {
        const auto rate = o.Number("rate");
        // Both bounds are inclusive. NaN cannot reach this point, because the reader refuses
        // non-finite numbers.
        if (!rate || *rate < MinDeskRate || *rate > MaxDeskRate) {
            why = "rate out of range";
            return std::nullopt;
        }
        c.Rate = *rate;
        break;
    }
    case TClassAction::State:
    case TClassAction::Lesson: {
        const std::string* name = o.String("name");
        // The name must be one topic-safe level, so "a/b" and ".." are refused.
        if (!name || !ValidItemName(*name)) {
            why = name ? "no valid file name \"" + CutText(*name, QuoteBound) + "\"" : "no name";
            return std::nullopt;
        }
        c.Name = *name;
        break;
    }
    case TClassAction::Fault:
    case TClassAction::Clear: {
        const std::string* name = o.String("name");
        // Clear without a name clears every malfunction.
        if (c.Action == TClassAction::Clear && (!name || name->empty())) break;
        // Fault names use the wider ValidFaultName set, which allows spaces.
        if (!name || !ValidFaultName(*name)) {
            why = name ? "no malfunction \"" + CutText(*name, QuoteBound) +
                             "\": it is named as a lesson's fault line names it, as \"pump trip\""
                       : "no name";
            return std::nullopt;
        }
        c.Name = *name;
        break;
    }
    case TClassAction::Resend: {
        const std::string* kind = o.String("kind");
        const auto stream = kind ? SeqKindNamed(*kind) : std::nullopt;
        const auto from = Count(o, "from");
        // from counts from 1, so 0 is refused, as is a missing or unknown stream.
        if (!stream || !from || *from < 1) {
            why = "no stream or number to send again";
            return std::nullopt;
        }
        c.Stream = *stream;
        c.From = *from;
        c.Run = StringOr(o, "run", ShownNameBound);
        break;
    }
    case TClassAction::Receipt: {
        const auto of = Count(o, "of");
        // of may be 0, unlike Resend's from.
        if (!of) {
            why = "a receipt of no hand-in";
            return std::nullopt;
        }
        c.Of = *of;
        c.Run = StringOr(o, "run", ShownNameBound);
        break;
    }
    case TClassAction::Text: {
        const std::string* text = o.String("text");
        // The text must be 1 to MaxCommandText bytes with no byte below 0x20; bytes from 0x80 up
        // pass.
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

// All fields are always written, even an empty reason or run.
std::string EncodeAnswer(const TCommandAnswer& a) {
    return TJsonWriter()
        .Add("v", ClassProtocolVersion)
        .Add("id", a.Id)
        .Add("action", a.Action)
        .Add("done", a.Done)
        .Add("reason", a.Reason)
        .Add("time", a.Time)
        .Add("run", a.Run)
        .Add("seq", a.Seq)
        .Text();
}

// Only done is required. id and seq default to 0, reason goes through CutQuotes to ShownLineBound,
// and time is cut to 16 bytes.
std::optional<TCommandAnswer> DecodeAnswer(std::string_view payload) {
    const TJsonRead r = ReadJsonObject(payload);
    if (!r.Ok || !RightVersion(r.Object)) return std::nullopt;
    TCommandAnswer a;
    const auto done = r.Object.Bool("done");
    if (!done) return std::nullopt;
    a.Done = *done;
    a.Id = Count(r.Object, "id").value_or(0);
    a.Action = StringOr(r.Object, "action", ShownNameBound);
    if (const std::string* reason = r.Object.String("reason")) a.Reason = CutQuotes(*reason, ShownLineBound);
    a.Time = StringOr(r.Object, "time", 16);
    a.Run = StringOr(r.Object, "run", ShownNameBound);
    a.Seq = Count(r.Object, "seq").value_or(0);
    return a;
}
