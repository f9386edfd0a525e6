/*
 * Sorts failure codes into three groups that share no code: a value turned down, a camera that is
 * gone, a camera that stays silent. A code may be in none of them, as priority is.
 */
#include "ToolFailure.h"

#include <algorithm>
#include <initializer_list>

using failures::Code;

// An empty code is in no set, so a failure known by its sentence alone answers false to all three
// questions.
static bool among(const std::optional<Code>& code, std::initializer_list<Code> set) {
    return code && std::find(set.begin(), set.end(), *code) != set.end();
}

bool isRefusal(std::optional<Code> code) {
    return among(code,
                 {Code::rejected, Code::driver_refused, Code::cannot_carry, Code::empty_range,
                  Code::wrong_state, Code::refused_range, Code::refused_invalid, Code::no_auto_uvc,
                  Code::no_auto_refused, Code::locked, Code::out_of_range, Code::not_a_choice});
}

bool isAway(std::optional<Code> code) {
    return among(code, {Code::no_vuxa, Code::disconnected, Code::unknown_id});
}

bool isSilent(std::optional<Code> code) {
    return among(code, {Code::not_answering, Code::nothing_read});
}

bool ToolFailure::isRefusal() const {
    return ::isRefusal(code);
}

bool ToolFailure::isAway() const {
    return ::isAway(code);
}

bool ToolFailure::isSilent() const {
    return ::isSilent(code);
}
