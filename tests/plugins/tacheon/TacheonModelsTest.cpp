/*
 * Checks the table of instrument models by type number: display names, flags, measurement-mode
 * names, and the command strings sent for each model. Types 0 to kModelCount − 1 are checked row
 * by row. Out-of-range types must give an empty name, flags of 0 and a null model, so callers can
 * check a type before using it.
 */
#include <gtest/gtest.h>

#include "plugins/tacheon/TacheonModels.h"

using namespace tacheon;

TEST(TacheonModels, NamesAndFlags)
{
    const char* names[] = {"Leica TCRA703",   "Pentax DA-020F", "Pentax PCS215/225/R-315",
                           "Leica TPS300/700", "Sokkia SCTx",    "GoWin TKS-202",
                           "Sokkia SET5x",     "South Station NTS-352R", "Mato MTS-602R"};
    // names[t] must line up with type t, so the array's order is the model numbering.
    for (int t = 0; t < kModelCount; ++t) {
        EXPECT_EQ(ModelName(t), names[t]) << t;
        // Of the types checked, only type 0 has flags, with the value 15.
        EXPECT_EQ(ModelFlags(t), t == 0 ? 15 : 0) << t;
    }
    // Type 9 and type -1 are both out of range and give empty names. ModeName does the same for
    // mode 2.
    EXPECT_EQ(ModelName(9), "");
    EXPECT_EQ(ModelName(-1), "");
    EXPECT_EQ(ModelFlags(9), 0);
    EXPECT_EQ(ModeName(0), "Triangular");
    EXPECT_EQ(ModeName(1), "Point To Point");
    EXPECT_EQ(ModeName(2), "");
}

// Holds one row per model type: the strings it sends for each command, with an empty string
// meaning the model has no such command. sendsText is false only for types 5, 7 and 8.
struct CommandRow {
    int type;
    std::string_view distance, angle, ackDistance, ackAngle, units, powerOn, clear;
    bool sendsText;
};

TEST(TacheonModels, CommandBytes)
{
    using namespace std::string_view_literals;
    const CommandRow rows[] = {
        {0, "g\r"sv, ""sv, ""sv, ""sv, ""sv, "a\r"sv, "b\r"sv, true},
        {1, "b"sv, "e"sv, ""sv, ""sv, ""sv, ""sv, ""sv, true},
        {2, "b"sv, "e"sv, ""sv, ""sv, ""sv, ""sv, ""sv, true},
        {3, "GET/M/WI32\r\n"sv, "GET/M/WI21\r\n"sv, ""sv, ""sv, "CONF/41\r\n"sv, "a\r\n"sv, "b\r\n"sv, true},
        {4, "Eb\r\n"sv, "Ee\r\n"sv, "\x12\r\n"sv, ""sv, ""sv, ""sv, ""sv, true},
        {5, "C067\x03\r\n"sv, "C067\x03\r\n"sv, "\x06"
                                                  "006\x03\r\n"sv,
         "\x06"
         "006\x03\r\n"sv,
         ""sv, ""sv, ""sv, false},
        {6, "Eb\r\n"sv, "Ee\r\n"sv, "\x12\r\n"sv, ""sv, ""sv, ""sv, ""sv, true},
        {7, "C067\x03\r\n"sv, "C067\x03\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, false},
        {8, "\x11\r\n"sv, "\x11\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, false},
    };
    for (const CommandRow& row : rows) {
        const TacheonModel* m = ModelOf(row.type);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->distance, row.distance) << row.type;
        EXPECT_EQ(m->angle, row.angle) << row.type;
        EXPECT_EQ(m->ackDistance, row.ackDistance) << row.type;
        EXPECT_EQ(m->ackAngle, row.ackAngle) << row.type;
        EXPECT_EQ(m->unitsQuery, row.units) << row.type;
        EXPECT_EQ(m->powerOn, row.powerOn) << row.type;
        EXPECT_EQ(m->clear, row.clear) << row.type;
        EXPECT_EQ(m->sendsText, row.sendsText) << row.type;
    }
    // powerOnNext is checked only for types 0 and 3, the two models with a powerOn command.
    EXPECT_EQ(ModelOf(0)->powerOnNext, "o\r");
    EXPECT_EQ(ModelOf(3)->powerOnNext, "SET/36/1\r\n");
    // ModelOf returns null for an unknown type, so callers must test the pointer before reading
    // its fields.
    EXPECT_EQ(ModelOf(9), nullptr);
}
