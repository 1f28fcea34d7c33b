#pragma once
// A desk in a class: publishes the desk's state once a desk second and each
// message line as it is written, marks itself online (its last will: lost),
// and takes the station's commands for it and for all desks, each checked
// before it is acted on. A lost broker changes nothing on the desk: it runs
// on and rejoins.

#include "class/ClassConfig.h"
#include "class/ClassProtocol.h"
#include "class/ClassSequence.h"
#include "class/MqttLink.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TForm1;
class TTimer;

// What the class's commands do on a desk. Each returns empty when done, or
// why not (sent back to the station).
class TClassDeskControl {
public:
    virtual ~TClassDeskControl() = default;
    virtual std::string Freeze() = 0;
    virtual std::string Run() = 0;
    virtual std::string SetRate(double rate) = 0;
    virtual std::string LoadState(const std::string& name) = 0;
    virtual std::string StartLesson(const std::string& name) = 0;
    virtual std::string Fault(const std::string& name) = 0;
    // name empty: every malfunction.
    virtual std::string Clear(const std::string& name) = 0;
    virtual std::string ShowText(const std::string& text) = 0;
    // Saves the results file as at a close with Yes, without asking: a file
    // already there keeps its name and this one takes the next free name.
    // Fills the saved file's name (no folder) and its whole text.
    virtual std::string HandIn(std::string& fileName, std::string& text) = 0;
    virtual double Rate() const = 0;
    virtual bool Frozen() const = 0;
    // What the desk offers the station: the lessons' and initial conditions'
    // file names, the rates, the malfunctions as a lesson writes them.
    virtual std::vector<std::string> Lessons() const { return {}; }
    virtual std::vector<std::string> States() const { return {}; }
    virtual std::vector<std::string> Rates() const { return {}; }
    virtual std::vector<std::string> Faults() const { return {}; }
    // The malfunctions that hold now, as a lesson writes their clear.
    virtual std::vector<std::string> ActiveFaults() const { return {}; }
};

// The malfunctions a lesson's fault line names, in the order a station offers
// them; a last word in capitals stands for a number.
const std::vector<std::string>& OfferedFaults();

// The desk window's side of the commands. Freeze, run and the rate go to the
// functions given (desk-run paces its clock), else to the desk's own clock,
// and are read from where they went: the link keeps no copy of its own;
// a lesson to the function given, else to a shipped lesson of that name;
// malfunctions to the desk's faults; initial conditions to the function given.
class TFormDeskControl : public TClassDeskControl {
public:
    // resultsFolder: where a hand-in is saved (ends with the separator);
    // showBoxes: a text message also opens a box (the program, not desk-run).
    TFormDeskControl(TForm1& desk, std::string resultsFolder, bool showBoxes);

    std::function<std::string(bool frozen)> OnFreeze;
    std::function<std::string(double rate)> OnRate;
    // Where the rate and the freeze are read when OnRate and OnFreeze pace
    // another clock than the desk's.
    std::function<double()> RateNow;
    std::function<bool()> FrozenNow;
    std::function<std::string(const std::string&name)> OnLoadState, OnStartLesson, OnFault, OnClear;
    // Where the shipped lessons are (ends with the separator); empty: none.
    std::string LessonsFolder;
    // A path that a hand-in never takes (desk-run's results file, written at
    // the run's end); empty: none.
    std::string Reserved;

    std::string Freeze() override;
    std::string Run() override;
    std::string SetRate(double rate) override;
    std::string LoadState(const std::string& name) override;
    std::string StartLesson(const std::string& name) override;
    std::string Fault(const std::string& name) override;
    std::string Clear(const std::string& name) override;
    std::string ShowText(const std::string& text) override;
    std::string HandIn(std::string& fileName, std::string& text) override;
    double Rate() const override;
    bool Frozen() const override;
    std::vector<std::string> Lessons() const override;
    std::vector<std::string> States() const override;
    std::vector<std::string> Rates() const override;
    std::vector<std::string> Faults() const override;
    std::vector<std::string> ActiveFaults() const override;

private:
    // The results file of the run as a close with Yes writes it, under a
    // free name in the folder; empty when done, else why not.
    std::string SaveRun(std::string& fileName, std::string& text);

    TForm1& FDesk;
    std::string FFolder;
    bool FShowBoxes;
};

class TDeskClassLink : public QObject {
    Q_OBJECT
public:
    // desk and control must outlive the link. desk: the name under which this
    // desk publishes (the broker user, or the open room's name).
    TDeskClassLink(TForm1& desk, TClassDeskControl& control, TClassSettings settings, std::string deskName);
    ~TDeskClassLink() override;

    // Starts joining; false with why when the settings cannot work.
    bool Start(std::string& why);
    // Marks the desk offline and leaves, sending what is queued first.
    void Leave();

    const std::string& DeskName() const { return FDeskName; }
    TMqttLink& Link() { return FLink; }
    // Publishes the state now (the desk second's timer calls it).
    void PublishState();
    // What the desk did with commands: the log of the desk side.
    std::function<void(const std::string& line)> OnLog;
    // The run's mark, sent with every numbered payload.
    const std::string& Run() const { return FRun; }
    const TSentStreams& Sent() const { return FSent; }
    // Hand-ins the station has confirmed, and those it has not yet.
    int HandInsDelivered() const { return FDelivered; }
    std::size_t HandInsWaiting() const { return FHandIns.size(); }
    // Commands not acted on (malformed, foreign, retained, too big).
    std::int64_t Ignored() const { return FIgnored; }

private:
    void Command(const std::string& topic, std::string_view payload);
    void Answer(std::int64_t id, std::string_view action, const std::string& refused);
    void Log(const std::string& line);
    // Not acted on: logged the first times, then only counted.
    void Ignore(const std::string& why);
    // Numbers, keeps and publishes a payload of a stream.
    void SendNumbered(TSeqKind kind, const std::string& topic, std::string payload);
    std::string StatusPayload(TDeskPresence presence) const;
    void HandIn(std::int64_t id);

    TForm1& FDesk;
    TClassDeskControl& FControl;
    TClassSettings FSettings;
    std::string FDeskName;
    TMqttLink FLink;
    std::unique_ptr<TTimer> FSecond;
    std::int64_t FStateSeq = 0;
    std::string FRun;
    TSentStreams FSent;
    std::int64_t FSeries = 1;
    std::int64_t FActionsBefore = 0; // the desk's actions before this series
    std::size_t FHistorySeen = 0;
    std::string FFirstRecord;
    std::map<std::int64_t, std::string> FHandIns; // command id: the file handed in
    int FDelivered = 0;
    std::int64_t FIgnored = 0;
    bool FWasConnected = false, FToldLost = false;
    std::string FStateTopic, FMessageTopic, FStatusTopic, FResultsTopic, FAnswerTopic;
};

// The desk's name in the class: the broker user, else the open room's name
// of this machine and user.
std::string ClassDeskName(const TClassSettings& settings);
