/*
 * Holds the fixed table of the nine total-station models, indexed by laser type, and answers
 * lookups into it by type: the whole entry, its name or its flags, plus the names of the two
 * measuring modes. Each type lookup goes through ModelOf, so a type outside the table gives null,
 * an empty name or flags 0 instead of a read past the array.
 */
#include "plugins/tacheon/TacheonModels.h"

namespace tacheon {

namespace {

using namespace std::string_view_literals;

// Control characters on the link.
#define ETX "\x03"
#define ACK "\x06"
#define DC1 "\x11"
#define DC2 "\x12"

// Row i is laser type i, because the driver and the reply dispatchers index by type, so reordering
// rows changes which commands and reply rules a type gets. Only row 0 has nonzero flags (15), and
// rows 5, 7 and 8 send no free text.
constexpr TacheonModel kModels[kModelCount] = {
    // Type 0 reads its angle over the encoder link: its angle reply is never complete here.
    {"Leica TCRA703"sv, 15, "g\r"sv, ""sv, ""sv, ""sv, ""sv, "a\r"sv, "o\r"sv, "b\r"sv, true, ParseLeicaWord31,
     NoAngleReply, NoUnitsCheck},
    {"Pentax DA-020F"sv, 0, "b"sv, "e"sv, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv, true, ParsePentaxDistance,
     ParsePentaxAngle, NoUnitsCheck},
    {"Pentax PCS215/225/R-315"sv, 0, "b"sv, "e"sv, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv, true, ParsePentaxDistance,
     ParsePentaxAngle, NoUnitsCheck},
    {"Leica TPS300/700"sv, 0, "GET/M/WI32\r\n"sv, "GET/M/WI21\r\n"sv, ""sv, ""sv, "CONF/41\r\n"sv, "a\r\n"sv,
     "SET/36/1\r\n"sv, "b\r\n"sv, true, ParseGsiDistance, ParseGsiAngle, ParseGsiUnits},
    {"Sokkia SCTx"sv, 0, "Eb\r\n"sv, "Ee\r\n"sv, DC2 "\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, true,
     ParseSokkiaDistance, ParseSokkiaAngle, NoUnitsCheck},
    {"GoWin TKS-202"sv, 0, "C067" ETX "\r\n"sv, "C067" ETX "\r\n"sv, ACK "006" ETX "\r\n"sv,
     ACK "006" ETX "\r\n"sv, ""sv, ""sv, ""sv, ""sv, false, ParseStationDistance, ParseStationAngle, NoUnitsCheck},
    {"Sokkia SET5x"sv, 0, "Eb\r\n"sv, "Ee\r\n"sv, DC2 "\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, true,
     ParseSokkiaDistance, ParseSokkiaAngle, NoUnitsCheck},
    {"South Station NTS-352R"sv, 0, "C067" ETX "\r\n"sv, "C067" ETX "\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv,
     false, ParseStationDistance, ParseStationAngle, NoUnitsCheck},
    {"Mato MTS-602R"sv, 0, DC1 "\r\n"sv, DC1 "\r\n"sv, ""sv, ""sv, ""sv, ""sv, ""sv, ""sv, false, ParseMatoDistance,
     ParseMatoAngle, NoUnitsCheck},
};

#undef ETX
#undef ACK
#undef DC1
#undef DC2

} // namespace

const TacheonModel* ModelOf(int type)
{
    // Both ends are checked: -1 or 9 returns null rather than indexing kModels.
    if (type < 0 || type >= kModelCount)
        return nullptr;
    return &kModels[type];
}

std::string_view ModelName(int type)
{
    const TacheonModel* model = ModelOf(type);
    return model ? model->name : std::string_view();
}

std::string_view ModeName(int mode)
{
    // Any mode but 0 or 1 gives an empty view, in line with kModeCount of 2.
    switch (mode) {
    case 0:
        return "Triangular";
    case 1:
        return "Point To Point";
    default:
        return {};
    }
}

int ModelFlags(int type)
{
    const TacheonModel* model = ModelOf(type);
    return model ? model->flags : 0;
}

} // namespace tacheon
