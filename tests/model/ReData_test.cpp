#include "ModelFixture.h"

#include "model/Futas.h"

#include <array>
#include <cmath>
#include <functional>

namespace {

using ReDataTest = ModelTest;

// The state before any data text is loaded. Period starts at 1010, the value the period rule uses
// for none.
TEST_F(ReDataTest, DefaultsAndStartValues) {
    EXPECT_EQ(menepa, 1);
    EXPECT_EQ(pnet, 7.5e-05);
    EXPECT_EQ(tin, 20.0);
    EXPECT_EQ(wcore, 1.66);
    EXPECT_EQ(neuact, 0.01);
    EXPECT_EQ(um2, 0.63011);
    EXPECT_EQ(Identifier, "Pelx2093");
    EXPECT_EQ(RhoTotal, -0.39);
    EXPECT_EQ(Period, 1010.0);
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_EQ(ExeDir, Dir());
}

// Slots 19, 29 and 35 to 39 must be empty, with monostate, no name and group 0. Every filled
// slot's group is its tens digit, so slot 27 is in group 2.
TEST_F(ReDataTest, TableHasItsEmptySlotsAndBlocks) {
    for (int slot = 0; slot < ParamSlots; ++slot) {
        const TParamRec& rec = ParamTable[slot];
        const bool empty = slot == 19 || slot == 29 || (slot >= 35 && slot <= 39);
        EXPECT_EQ(std::holds_alternative<std::monostate>(rec.Ptr), empty) << "slot " << slot;
        EXPECT_EQ(rec.Name.empty(), empty) << "slot " << slot;
        EXPECT_EQ(rec.Group, empty ? 0 : slot / 10) << "slot " << slot;
        // Index 0 of the variant is the monostate of an empty slot, so subtracting one turns the
        // pointer's alternative into the Kind it must match.
        const int kindOfPtr = static_cast<int>(rec.Ptr.index()) - 1;
        if (!empty) {
            EXPECT_EQ(rec.Kind, kindOfPtr) << rec.Name;
        }
    }
}

// Values of several kinds are changed first: doubles, a flag, the history and the text identifier.
// InitReData with an empty data path must put each one back, so a second start inherits nothing
// from the first.
TEST_F(ReDataTest, StartupRunsAgainOnFreshState) {
    tin = 55.0;
    rbes = 3.0;
    RhoTotal = 1.0;
    PumpOn = true;
    HistoryList.push_back({});
    Identifier = "someone";
    InitReData(Dir(), "");
    EXPECT_EQ(tin, 20.0);
    EXPECT_EQ(rbes, 0.0);
    EXPECT_EQ(RhoTotal, -0.39);
    EXPECT_FALSE(PumpOn);
    EXPECT_TRUE(HistoryList.empty());
    EXPECT_EQ(Identifier, "Pelx2093");
}

// One data text and the checks to run once it has loaded.
struct FileCase {
    const char* name;
    const char* content;
    std::function<void()> check;
};

TEST_F(ReDataTest, DataFileRules) {
    const FileCase cases[] = {
        {"one parameter alone", "menepa=2\n",
         [] {
             // Only the named parameter changes; its neighbours keep their defaults.
             EXPECT_EQ(menepa, 2);
             EXPECT_EQ(pnet, 7.5e-05);
             EXPECT_EQ(tin, 20.0);
         }},
        {"names ignore case", "PNET=1e-4\n", [] { EXPECT_EQ(pnet, 1e-4); }},
        {"a blank ends the name", "pnet =1e-4\n", [] { EXPECT_EQ(pnet, 7.5e-05); }},
        {"first line wins", "tin=25\ntin=30\n", [] { EXPECT_EQ(tin, 25.0); }},
        {"comment after the value", "tin=25 // inlet water\n", [] { EXPECT_EQ(tin, 25.0); }},
        {"empty value keeps the default", "szazon=\n", [] { EXPECT_EQ(Identifier, "Pelx2093"); }},
        {"comment-only text becomes empty", "szazon=   // none\n", [] { EXPECT_EQ(Identifier, "Pelx2093"); }},
        {"text trimmed", "szazon=  Anna B  \n", [] { EXPECT_EQ(Identifier, "Anna B"); }},
        {"line starting with =", "=5\ntin\n", [] { EXPECT_EQ(tin, 20.0); }},
        {"sections, comments, CR LF", "[Reactor]\r\n; a note\r\ntin=30\r\nemf=40.5\r\n",
         [] {
             // The section header and the ";" line are skipped, and the CR of CR LF does not stay
             // on the value.
             EXPECT_EQ(tin, 30.0);
             EXPECT_EQ(emf, 40.5);
         }},
        {"start power 0 accepted", "power0=0\n", [] { EXPECT_EQ(power0, 0.0); }},
        {"outside the bounds accepted", "wcore=5000\nneues=7\n",
         [] {
             // 5000 lies inside wcore's range of 1e-05 to 100000 (see the range refusals below),
             // so it loads as written.
             EXPECT_EQ(wcore, 5000.0);
             EXPECT_EQ(neues, 7);
         }},
        {"exponent and sign", "uc1=-2.7E-1\n", [] { EXPECT_EQ(uc1, -0.27); }},
        {"data set 3", "menepa = x\nmenepa=3\n", [] { EXPECT_EQ(menepa, 3); }},
        {"byte order mark before the first line", "\xEF\xBB\xBFtin=25\r\nmenepa=2\r\n",
         [] {
             EXPECT_EQ(tin, 25.0);
             EXPECT_EQ(menepa, 2);
         }},
    };
    for (const FileCase& c : cases) {
        // Names the case in any failure, since one loop runs every case.
        SCOPED_TRACE(c.name);
        StartWith(c.content);
        c.check();
    }
}

// The line and parameter the error must name, and the raw text it must quote.
struct RefusalCase {
    const char* content;
    int line;
    const char* param;
    const char* text;
};

TEST_F(ReDataTest, RefusesValuesThatDoNotConvertOrCannotBeUsed) {
    const RefusalCase cases[] = {
        {"pnet=   // none\n", 1, "pnet", ""},
        {"\n# x\ntin=abc\n", 3, "tin", "abc"},
        {"menepa=2.0\n", 1, "menepa", "2.0"},
        {"menepa=5\n", 1, "menepa", "5"},
        {"menepa=0\n", 1, "menepa", "0"},
        {"tin=20,5\n", 1, "tin", "20,5"},
        {"pnet=0\n", 1, "pnet", "0"},
        {"tin=21\nemf=0.0\n", 2, "emf", "0.0"},
        {"emc=0\n", 1, "emc", "0"},
        {"emm=-0\n", 1, "emm", "-0"},
        {"alegres=0e5\n", 1, "alegres", "0e5"},
        {"WCORE=0 // no flow\n", 1, "wcore", "0"},
        {"ibizes=99999999999\n", 1, "ibizes", "99999999999"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            StartWith(c.content);
            // Reached only when StartWith did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const TReakDataError& e) {
            EXPECT_EQ(e.File, Dir() + "ReakData.ini");
            EXPECT_EQ(e.Line, c.line);
            EXPECT_EQ(e.Param, c.param);
            EXPECT_EQ(e.Text, c.text);
            // The message must hold the file, "line N", the parameter and the text in double
            // quotes.
            const std::string what = e.what();
            EXPECT_NE(what.find(e.File), std::string::npos) << what;
            EXPECT_NE(what.find("line " + std::to_string(c.line)), std::string::npos) << what;
            EXPECT_NE(what.find(c.param), std::string::npos) << what;
            EXPECT_NE(what.find(std::string("\"") + c.text + "\""), std::string::npos) << what;
        }
    }
}

// Values that each convert but with which the first step could not start: the
// loader runs the steady start and names the term and its parameters.
TEST_F(ReDataTest, RefusesValuesWithWhichTheSteadyStartIsNotFinite) {
    const struct {
        const char* content;
        const char* term;
        const char* parameter; // one that the report must name
    } cases[] = {
        {"cpm0=0\ncpm1=0\ncpm2=0\n", "the outlet temperature", "cpm1"},
        {"cpm0=20\ncpm1=-1\ncpm2=0\n", "the outlet temperature", "tin"}, // coolant heat 0 at 20 degC
        {"um0=0\num1=0\num2=0\n", "the cladding temperature", "um2"},    // no cladding-coolant transfer
        {"power0=100000\nuc0=7.5\n", "the cladding-coolant heat transfer", "uc0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            StartWith(c.content);
            ADD_FAILURE() << "accepted";
        } catch (const TReakDataError& e) {
            EXPECT_EQ(e.File, Dir() + "ReakData.ini");
            EXPECT_EQ(e.Line, 0);
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(e.File + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.term), std::string::npos) << what;
            EXPECT_NE(what.find(c.parameter), std::string::npos) << what;
        }
    }
    // The same parameters with a start that stays finite are accepted.
    EXPECT_NO_THROW(StartWith("cpm1=-1\n"));
    // With cpm0 and cpm2 at their defaults the same cpm1 keeps the start finite, and it loads.
    EXPECT_EQ(cpm1, -1.0);
}

// Values that convert and start but are physically meaningless: refused on
// their line with the range the model can run in.
TEST_F(ReDataTest, RefusesValuesOutsideWhatTheModelCanRunOn) {
    const struct {
        const char* content;
        const char* param;
        const char* range; // what the reason must say
    } cases[] = {
        {"emf=-33\n", "emf", "between 0.0001 and 1e+07"},
        {"emc=1e-5\n", "emc", "between 0.0001 and 1e+07"},
        {"emm=2e7\n", "emm", "between 0.0001 and 1e+07"},
        {"burbfel=-4\n", "burbfel", "between 1e-05 and 100000"},
        {"burkfel=1e-300\n", "burkfel", "between 1e-05 and 100000"},
        {"alegres=-5e-5\n", "alegres", "between 1e-10 and 1"},
        {"wcore=-1.66\n", "wcore", "between 1e-05 and 100000"},
        {"pnet=1e-12\n", "pnet", "between 1e-07 and 1"},
        {"emf=1e-300\n", "emf", "between"},
        {"power0=2e8\n", "power0", "must not exceed 1e+08"},
        {"neuact=1e300\n", "neuact", "must not exceed 100000"},
        {"tin=1e-400\n", "tin", "too small"},
        {"tin=1e400\n", "tin", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            StartWith(c.content);
            ADD_FAILURE() << "accepted";
        } catch (const TReakDataError& e) {
            EXPECT_EQ(e.Line, 1);
            EXPECT_EQ(e.Param, c.param);
            EXPECT_NE(std::string(e.what()).find(c.range), std::string::npos) << e.what();
        }
    }
}

TEST_F(ReDataTest, RefusesHeatPolynomialsThatTurnNonPositive) {
    const struct {
        const char* content;
        const char* names;
    } cases[] = {
        // The fuel's specific heat falls to 0 at 250 degC.
        {"cpf0=250\ncpf1=-1\ncpf2=0\n", "cpf0, cpf1, cpf2"},
        // The cladding's transfer dips below 0 around 59 degC only.
        {"uc0=7.5\n", "uc0, uc1, uc2"},
        {"ufc0=1e-6\nufc1=-0.001\n", "ufc0, ufc1, ufc2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        try {
            StartWith(c.content);
            ADD_FAILURE() << "accepted";
        } catch (const TReakDataError& e) {
            EXPECT_EQ(e.Line, 0);
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("must stay positive"), std::string::npos) << e.what();
        }
    }
    // The coolant's own polynomial is negative below 4 degC, outside its span.
    EXPECT_NO_THROW(StartWith("um0=-139.67\n"));
}

// power0=1e8 is the upper bound itself ("must not exceed 1e+08"), so it passes the range check.
// The refusal comes from the trial run, and its message says which temperature left its bounds and
// after how long.
TEST_F(ReDataTest, TrialOfTheFirstMinuteRefusesDataThatRunsAway) {
    try {
        // Within every range, but 100 MW in the steady start's coolant boil
        // the model far past 2000 degC.
        StartWith("power0=1e8\n");
        ADD_FAILURE() << "accepted";
    } catch (const TReakDataError& e) {
        EXPECT_EQ(e.Line, 0);
        const std::string what = e.what();
        EXPECT_NE(what.find("trial of the first minute"), std::string::npos) << what;
        EXPECT_NE(what.find("temperature left"), std::string::npos) << what;
        EXPECT_NE(what.find(" after "), std::string::npos) << what;
    }

    // Data that pass leave the model as loaded: the trial ran on a copy.
    StartWith("power0=50\nwcore=1.2\n");
    // After a trial that passes, the first step is still pending, the last state is all zero, no
    // fault is counted and the reactivity and history are as loaded.
    EXPECT_TRUE(FirstStep);
    EXPECT_EQ(LastState, (std::array<double, 11>{}));
    EXPECT_EQ(ModelFault.Count, 0);
    EXPECT_EQ(power0, 50.0);
    EXPECT_EQ(wcore, 1.2);
    EXPECT_EQ(rbes, 0.0);
    EXPECT_EQ(RhoTotal, -0.39);
    EXPECT_TRUE(HistoryList.empty());
}

TEST_F(ReDataTest, QuotesABadValueCutToEightyCharacters) {
    // 79 ASCII bytes, a two-byte sequence, then 200 more.
    const std::string value = std::string(79, 'x') + "\xc3\xa9" + std::string(200, 'y');
    try {
        StartWith("tin=" + value + "\n");
        ADD_FAILURE() << "accepted";
    } catch (const TReakDataError& e) {
        // The error keeps the whole value; only the message is shortened.
        EXPECT_EQ(e.Text, value);
        const std::string what = e.what();
        // The cut counts characters, not bytes. The 79 x and the two-byte sequence make eighty, so
        // both bytes stay, an ellipsis follows inside the quotes, and no y does.
        EXPECT_NE(what.find("\"" + std::string(79, 'x') + "\xc3\xa9\u2026\""), std::string::npos) << what;
        EXPECT_EQ(what.find("\xc3\xa9y"), std::string::npos) << what;
    }
}

TEST_F(ReDataTest, MissingFileIsSilentUnreadableIsRefused) {
    // No file at the path: no error, and the defaults stand.
    EXPECT_NO_THROW(InitReData(Dir(), Dir() + "ReakData.ini"));
    EXPECT_EQ(tin, 20.0);

    std::filesystem::create_directory(Dir() + "ReakData.ini");
    try {
        InitReData(Dir(), Dir() + "ReakData.ini");
        ADD_FAILURE() << "a folder in place of the data file was accepted";
    } catch (const TReakDataError& e) {
        EXPECT_EQ(e.Line, 0);
        EXPECT_NE(std::string(e.what()).find("cannot be read"), std::string::npos) << e.what();
    }
}

// The result is 0 for a zero, negative or NaN base, and the power otherwise: 16^0.25 = 2.
TEST(PowerOrZero, ZeroForBasesThatAreNotPositive) {
    EXPECT_EQ(PowerOrZero(0.0, 0.1), 0.0);
    EXPECT_EQ(PowerOrZero(-3.0, 0.24), 0.0);
    EXPECT_EQ(PowerOrZero(std::nan(""), 0.5), 0.0);
    EXPECT_EQ(PowerOrZero(16.0, 0.25), 2.0);
}

} // namespace
