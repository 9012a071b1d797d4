#pragma once
// res-server: a resource server for the black-box check of the resource
// connection. cloud-fetch: one resource connection that downloads what the command
// line names into a resource root.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cloudtool {

class ResServer {
public:
    // Serves the files below dir (by their names) and the raw entries of the
    // image libraries under dir/data/ (by library base name and index).
    ResServer(const std::string& dir, const std::string& password);
    ~ResServer();
    // False when the libraries cannot be opened or the port cannot be bound.
    bool Start(std::string& error);
    uint16_t Port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// cloud-fetch HOST PORT ROOT JOB...; jobs: config:NAME map:NAME sound:NAME image:LIB:INDEX.
// Prints one line per job ("ok NAME" / "failed NAME"); 0 when every job succeeded.
int RunCloudFetch(const std::vector<std::string>& args, const std::string& password, std::ostream& out,
                  std::ostream& err);

}  // namespace cloudtool
