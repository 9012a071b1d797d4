/*
 * Turns JSON text into local values and forwards named events to the installed proxy. jsonTolocal
 * parses the text under a depth limit, then FromJson walks the parsed tree by recursion. The event
 * methods keep no handlers themselves and do nothing while no proxy is set.
 */
#include "engine/EventToLuaTrans.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

local FromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return local(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return local(j.get<int64_t>());
        // The parser uses this type for integers without a minus sign, so a plain 5 arrives here
        // and becomes the int64 5. Values above INT64_MAX would turn negative in the cast, so they
        // become doubles and may lose their low digits.
        case nlohmann::json::value_t::number_unsigned: {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) return local(static_cast<double>(u));
            return local(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float: return local(j.get<double>());
        case nlohmann::json::value_t::string: return local(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            local out = local::makeArray();
            for (const auto& item : j) out.push(FromJson(item));
            return out;
        }
        case nlohmann::json::value_t::object: {
            local out = local::makeObject();
            for (auto it = j.begin(); it != j.end(); ++it) out.set(it.key(), FromJson(it.value()));
            return out;
        }
        // A JSON null ends up here.
        default: return local();
    }
}

}  // namespace

local jsonTolocal(const std::string& json) {
    if (json.empty()) return local();
    // The conversion recurses once per level: refuse deep nesting up front.
    int depth = 0;
    const nlohmann::json::parser_callback_t limit = [&depth](int, nlohmann::json::parse_event_t event,
                                                               nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) {
            // Level 256 is still accepted and level 257 throws. Throwing ends the parse at once,
            // whereas returning false would only discard that value and read on.
            if (++depth > 256) throw std::runtime_error("too deep");
        } else if (event == nlohmann::json::parse_event_t::object_end ||
                   event == nlohmann::json::parse_event_t::array_end) {
            --depth;
        }
        return true;
    };
    try {
        return FromJson(nlohmann::json::parse(json, limit));
    } catch (const std::exception&) {
        // Syntax errors and the depth limit both land here, so a caller cannot tell them from a
        // text that holds just null.
        return local();
    }
}

EventToLuaTrans* EventToLuaTrans::getInstance() {
    // Created on the first call; C++ makes this initialization run once even if threads race for
    // it.
    static EventToLuaTrans instance;
    return &instance;
}

void EventToLuaTrans::dispatchEvent(const std::string& key, const local& value) {
    if (_proxy != nullptr) _proxy->dispatchEvent(key, value);
}

void EventToLuaTrans::removeEvent(const std::string& key) {
    if (_proxy != nullptr) _proxy->removeEvent(key);
}
