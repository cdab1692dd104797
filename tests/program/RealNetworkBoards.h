// The real program's folders set up with boards on the network whose results line names the
// athlete (frames start with "<ID "), a people file in the input folder and the configuration that
// names them both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace vxtest {

struct RealNetworkBoard {
    std::string name;
    uint16_t port = 0;
    bool autoDisplayMark = false; // else Manual: it shows what it is sent
};

inline void WriteNetworkBoardsSetup(const TempDir& dir, const std::vector<RealNetworkBoard>& boards,
                                    const std::string& people)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir / "program");
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "input");
    WriteBytes(dir / "program" / "board.ovb", std::string(";;Results\n\\143<ID %s>\n\\144<NAME %s>\n\\146<MARK %s>\n"));
    std::string cfg = "Registry Version: 1.00\r\n\\General\\InputDirectory:String=" + (dir / "input").string() + "\r\n";
    for (size_t i = 0; i < boards.size(); ++i) {
        const RealNetworkBoard& b = boards[i];
        for (const std::string& line :
             {std::string(":="), "Name:String=" + b.name, std::string("MetricScript:String=board.ovb"),
              std::string("EnglishScript:String=board.ovb"), "SerialPort:String=-1,127.0.0.1," + std::to_string(b.port),
              std::string("ResultsMode:Int=1"), std::string("ResultsAllow:Int=2"), std::string("PageMode:Int=0"),
              std::string("AutoDisplayMark:Bool=") + (b.autoDisplayMark ? "1" : "0")})
            cfg += "\\Scoreboards\\" + std::to_string(i + 1) + "\\" + line + "\r\n";
    }
    WriteBytes(dir / "data" / "VextraLite.cfg", cfg);
    WriteBytes(dir / "input" / "orvo.ppl", people);
}

} // namespace vxtest
