# Player-action service: 10,000 spell records registered, found and released
# against a bare unordered_map<uint16_t, void*> doing the same; a walk request
# through SendActionMessage (built, stamped, handed to the send path) against
# a bare frame encode of the same body; the frame step with 200 actors and 100
# removed ones waiting for recycling against a bare loop over the same actors.
zr_add_bench(NAME bench_protocol SOURCES ${CMAKE_SOURCE_DIR}/bench/protocol_bench.cpp LIBS zr_play)
