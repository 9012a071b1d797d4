// .wzl data and .wzx index from any bytes.
#include "fuzz_rd_common.h"
#include "res/archive/RDWzl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rdfuzz::WriteSplit(data, size, "f.wzl", "f.wzx");
    (void)RDProbeWzl(u"wzl", rdfuzz::Path("f.wzl"));
    RDWzl reader;
    reader.Open(rdfuzz::Path("f.wzl"), "");
    rdfuzz::ReadAll(reader);
    reader.Close(0);
    rdfuzz::Cleanup();
    return 0;
}
