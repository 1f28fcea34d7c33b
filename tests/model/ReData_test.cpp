#include "ModelFixture.h"

#include <cmath>
#include <functional>

namespace {

using ReDataTest = ModelTest;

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

TEST_F(ReDataTest, TableHasItsEmptySlotsAndBlocks) {
    for (int slot = 0; slot < ParamSlots; ++slot) {
        const TParamRec& rec = ParamTable[slot];
        const bool empty = slot == 19 || slot == 29 || (slot >= 35 && slot <= 39);
        EXPECT_EQ(std::holds_alternative<std::monostate>(rec.Ptr), empty) << "slot " << slot;
        EXPECT_EQ(rec.Name.empty(), empty) << "slot " << slot;
        EXPECT_EQ(rec.Group, empty ? 0 : slot / 10) << "slot " << slot;
        const int kindOfPtr = static_cast<int>(rec.Ptr.index()) - 1;
        if (!empty) {
            EXPECT_EQ(rec.Kind, kindOfPtr) << rec.Name;
        }
    }
}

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

struct FileCase {
    const char* name;
    const char* content;
    std::function<void()> check;
};

TEST_F(ReDataTest, DataFileRules) {
    const FileCase cases[] = {
        {"one parameter alone", "menepa=2\n",
         [] {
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
             EXPECT_EQ(tin, 30.0);
             EXPECT_EQ(emf, 40.5);
         }},
        {"start power 0 accepted", "power0=0\n", [] { EXPECT_EQ(power0, 0.0); }},
        {"outside the bounds accepted", "wcore=5000\nneues=7\n",
         [] {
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
        SCOPED_TRACE(c.name);
        StartWith(c.content);
        c.check();
    }
}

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
            ADD_FAILURE() << "accepted";
        } catch (const TReakDataError& e) {
            EXPECT_EQ(e.File, Dir() + "ReakData.ini");
            EXPECT_EQ(e.Line, c.line);
            EXPECT_EQ(e.Param, c.param);
            EXPECT_EQ(e.Text, c.text);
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
        {"emf=1e-320\n", "the fuel heat capacity", "emf"},
        {"alegres=1e-320\n", "the fuel-cladding heat transfer", "alegres"},
        {"pnet=1e-320\n", "the delayed-neutron precursors", "pnet"},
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
    EXPECT_NO_THROW(StartWith("uc0=7.5\ncpm1=-1\n"));
    EXPECT_EQ(uc0, 7.5);
}

TEST_F(ReDataTest, MissingFileIsSilentUnreadableIsRefused) {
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

TEST(PowerOrZero, ZeroForBasesThatAreNotPositive) {
    EXPECT_EQ(PowerOrZero(0.0, 0.1), 0.0);
    EXPECT_EQ(PowerOrZero(-3.0, 0.24), 0.0);
    EXPECT_EQ(PowerOrZero(std::nan(""), 0.5), 0.0);
    EXPECT_EQ(PowerOrZero(16.0, 0.25), 2.0);
}

} // namespace
