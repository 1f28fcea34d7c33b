/*
 * SetUp starts a broker in the test's folder, then builds a desk control and a class link for
 * seat01 from host, port and class name only. The station subscribes to everything of class r1 and
 * files each payload under its topic kind in got. The station connects before the link starts, so
 * nothing the desk publishes first is missed. Command and AnswerTo are used as a pair: one
 * publishes with a fresh id, the other polls got for the answer carrying that id.
 */
#pragma once
// A desk of the program in virtual time joined to a class on a Mosquitto of
// the test's own, with a bare link standing for the station.

#include "class/ClassTexts.h"
#include "class/DeskClassLink.h"
#include "results/ResultsFile.h"
#include "tests/desk/DeskFixture.h"
#include "tests/support/TestBroker.h"

#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <map>

// Timeout in milliseconds for every QTest::qWaitFor in these tests.
inline constexpr int Bound = 10000;

class DeskClassTest : public DeskTest {
protected:
    void SetUp() override {
        DeskTest::SetUp();
        Identifier = "Anna";
        broker = std::make_unique<TTestBroker>(dir.string(), TBrokerFiles{});
        ASSERT_TRUE(broker->Start()) << broker->Output();
        settings.Host = "127.0.0.1";
        settings.Port = broker->Port();
        settings.ClassName = "r1";
        control = std::make_unique<TFormDeskControl>(*desk, dir.string() + "/", false);
        link = std::make_unique<TDeskClassLink>(*desk, *control, settings, "seat01");
        // Kept so tests can count the link's log lines, such as those for ignored commands.
        link->OnLog = [this](const std::string& line) { log.push_back(line); };
        // Topics that do not split as a desk topic of r1 are dropped; the rest are filed by kind,
        // in arrival order.
        station.OnMessage = [this](const std::string& topic, std::string_view payload) {
            std::string d;
            TDeskTopic kind{};
            if (SplitDeskTopic(topic, "r1", d, kind)) got[kind].emplace_back(payload);
        };
        station.Subscribe("reactor-desk/r1/#", 1);
        std::string why;
        TMqttOptions o;
        o.Host = "127.0.0.1";
        o.Port = broker->Port();
        // Short retries let the station reconnect within Bound after a test restarts the broker.
        o.RetryMs = 50;
        o.RetryMaxMs = 200;
        ASSERT_TRUE(station.Start(o, why));
        // The station first, so that it hears the desk's first lines.
        ASSERT_TRUE(QTest::qWaitFor([&] { return station.Connected(); }, Bound));
        ASSERT_TRUE(link->Start(why)) << why;
        ASSERT_TRUE(QTest::qWaitFor([&] { return station.Connected() && link->Link().Connected(); }, Bound));
    }
    // Teardown runs in reverse of SetUp: the link goes while its broker still runs, and the broker
    // goes last.
    void TearDown() override {
        link.reset();
        station.Stop();
        broker.reset();
        DeskTest::TearDown();
    }
    // Desk seconds, then the broker's deliveries they caused.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            Ticks(10);
            // Lets the deliveries queued during that desk second run on this thread before the
            // next one.
            QCoreApplication::processEvents();
        }
    }
    int Command(const std::string& desk, TClassCommand c) {
        // Ids count up from 1 within each test and overwrite any Id the caller set; sent at QoS 1,
        // not retained.
        c.Id = ++lastId;
        station.Publish(DeskTopic("r1", desk, TDeskTopic::Command), EncodeCommand("r1", c), 1, false);
        return static_cast<int>(c.Id);
    }
    // Every poll rescans all answers, so asking again for an id already answered returns at once.
    std::optional<TCommandAnswer> AnswerTo(int id) {
        std::optional<TCommandAnswer> found;
        // No answer within the bound leaves found empty, which the caller checks.
        (void)QTest::qWaitFor(
            [&] {
                for (const std::string& p : got[TDeskTopic::Answer])
                    if (auto a = DecodeAnswer(p); a && a->Id == id) found = a;
                return found.has_value();
            },
            Bound);
        return found;
    }
    bool MemoHas(const QString& text) const { return desk->Memo1->toPlainText().contains(text); }

    std::unique_ptr<TTestBroker> broker;
    TClassSettings settings;
    std::unique_ptr<TFormDeskControl> control;
    std::unique_ptr<TDeskClassLink> link;
    TMqttLink station;
    std::map<TDeskTopic, std::vector<std::string>> got;
    std::vector<std::string> log;
    std::int64_t lastId = 0;
};
