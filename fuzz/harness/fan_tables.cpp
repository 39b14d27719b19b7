// The fan tables message: any bytes stored as the tables, loaded by the judge and read back.

#include "fuzz/support/FuzzSupport.h"
#include "rules/FanJudge.h"
#include "rules/FanTables.h"
#include "rules/MahJongObj.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    // Done once per process, so that the relative name kFanTablesFile resolves inside the scratch
    // folder.
    static bool inFolder = chdir(FuzzScratchPath("").c_str()) == 0;
    (void)inFolder;
    // Built on the first input and kept for all later ones, so what SetFanTree leaves in it
    // carries over from one input to the next.
    static CMahJongObj* table = [] {
        auto* made = new CMahJongObj;
        MahJongInitParam param{};
        param.gameMode = 1;
        param.playerCount = 4;
        param.tileSetFlags = 0x1F;
        made->InitInstance(&param);
        return made;
    }();
    CFuzzInput input(data, size);
    const DWORD version = input.U32();
    const DWORD checksum = input.U32();
    std::vector<uint8_t> bytes = input.Rest();
    if (bytes.empty())
        return 0;
    // Must come before the readers below, which look at the stored file.
    table->SetFanTree(version, checksum, bytes.data(), int(bytes.size()));
    std::vector<int> lists[kFanLists];
    ReadFanLists(kFanTablesFile, lists);
    ReadFanTablesVersion(kFanTablesFile);
    ComputeFanTablesChecksum(kFanTablesFile);
    if (CFanJudge* judge = table->GetJudge()) {
        // Being volatile, the sum has to be written, so the sizes read from the judge's lists are
        // really used.
        volatile size_t sum = 0;
        for (int mode = 0; mode < kFanModes; ++mode)
            for (int color = 0; color < kFanColors; ++color)
                sum = sum + judge->GetFanList(mode, color).size();
    }
    return 0;
}
