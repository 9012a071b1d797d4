// .wil data and .wix index from any bytes.
#include "fuzz_rd_common.h"
#include "res/archive/RDWil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rdfuzz::WriteSplit(data, size, "f.wil", "f.wix");
    (void)RDProbeWil(u"wil", rdfuzz::Path("f.wil"));
    RDWil reader;
    reader.Open(rdfuzz::Path("f.wil"), "");
    rdfuzz::ReadAll(reader);
    reader.Close(0);
    rdfuzz::Cleanup();
    return 0;
}
