// cloud-fetch HOST PORT ROOT JOB...: downloads through one resource connection.
// Password: ZR_CLOUD_PASSWORD.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "CloudTool.h"

int main(int argc, char** argv)
{
    const char* pw = std::getenv("ZR_CLOUD_PASSWORD");
    return cloudtool::RunCloudFetch(std::vector<std::string>(argv + 1, argv + argc), pw ? pw : "", std::cout,
                                    std::cerr);
}
