// Every failure vuxactl can end with, for the tool and the app alike: a code
// (the contract between them), the facts it carries, and its English
// sentence, which is what a person reads on standard error after
// "vuxactl: ". Asked to (VUXA_FAILURE_JSON set, as the app does), the tool
// also prints the failure as one JSON line, {"failure": KEY, FACT: ...}, so
// that a reader never has to take the sentence apart.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace failures {

enum class Code {
    no_vuxa,          // none attached, or none the backend could list
    unusable,         // attached but out of reach: `detail` says why
    unknown_id,       // no camera with the id `id`
    shared_serial,    // several cameras have the serial `id`, at `ports`
    disconnected,     // the camera went during the run
    not_answering,    // a request timed out: `action` ("reading", "writing") `control`
    nothing_read,     // a listing that read no control
    unreadable,       // `control` could not be read
    driver_lacks,     // the video driver has no `control` for this camera
    no_default,       // `control` has no default
    not_read_back,    // `control` was written, its read-back failed
    priority,         // another program has priority; `control` was not written
    driver_refused,   // the driver turned `control` = `value` down itself
    cannot_carry,     // the driver has no form for `control` = `value`
    not_ready,        // the camera was not ready for `control`
    locked,           // `control` is held by `gate`, freed by `advice`
    wrong_state,      // the camera cannot take `control` in its present state
    refused_range,    // the camera refused `control` = `value` as out of its range
    refused_invalid,  // ... as not a valid value
    rejected,         // the camera refused `control`, `status` the backend's
    empty_range,      // the camera reports an empty range for `control`
    out_of_range,     // `value` does not fit `control`'s bytes (`low` to `high`)
    not_a_choice,     // `value` is not one of `control`'s choices (`low` to `high`)
    no_auto_uvc,      // no Auto for `control`: the driver offers it to UVC 1.5 only
    no_auto_refused,  // no Auto for `control`: the camera did not take it at plug
    cannot_watch,     // the backend `detail` cannot hear the camera's changes
    // Faults of the command line (exit status 2).
    unknown_control,  // no control named `value`
    missing_name,     // a command without its control's name
    needs_values,     // `control` needs `low` values
    adjust_numeric,   // adjust asked of an on/off or mode control
    invalid_value,    // `value` is no value for `control`
    camera_needs_id,  // --camera without an id
    cameras_args,     // cameras given `value` besides --json
    unknown_command,  // no command named `value`
    backend_env,      // VUXA_BACKEND names `value`, no backend
};

// The facts a failure carries; each code uses some of them.
struct Facts {
    std::string control, gate, advice, value, id, ports, action, detail;
    int64_t low = 0, high = 0;
    uint32_t status = 0;
};

struct Form {
    Code code;
    const char* key;
    // {name} stands for a fact; the rest is said as it stands.
    const char* english;
};

inline constexpr Form FORMS[] = {
    {Code::no_vuxa, "no_vuxa", "no Vuxa found on USB (is it in wired webcam mode?)"},
    {Code::unusable, "unusable", "{detail}"},
    {Code::unknown_id, "unknown_id", "no Vuxa with id '{id}' (run vuxactl cameras to list them)"},
    {Code::shared_serial, "shared_serial",
     "several Vuxas have the serial number '{id}'; choose one by its port: {ports}"},
    {Code::disconnected, "disconnected", "camera disconnected"},
    {Code::not_answering, "not_answering", "camera did not answer in time ({action} {control})"},
    {Code::nothing_read, "nothing_read", "could not read any control"},
    {Code::unreadable, "unreadable", "could not read {control}"},
    {Code::driver_lacks, "driver_lacks",
     "the video driver has no {control} control for this camera (one the camera did not answer "
     "for when plugged in is left out until it is plugged in again)"},
    {Code::no_default, "no_default", "no default for {control}"},
    {Code::not_read_back, "not_read_back", "{control} was written but could not be read back"},
    {Code::priority, "priority",
     "another program has priority on the camera; {control} was not written"},
    {Code::driver_refused, "driver_refused",
     "the video driver does not accept {control} = {value}"},
    {Code::cannot_carry, "cannot_carry", "the video driver cannot carry {control} = {value}"},
    {Code::not_ready, "not_ready", "the camera was not ready for {control}; try again"},
    {Code::locked, "locked",
     "{control} is locked while {gate} is on; set {gate} to {advice} first"},
    {Code::wrong_state, "wrong_state", "the camera cannot take {control} in its present state"},
    {Code::refused_range, "refused_range",
     "the camera refused {control} = {value} as out of its range"},
    {Code::refused_invalid, "refused_invalid",
     "the camera refused {control} = {value} as not a valid value"},
    {Code::rejected, "rejected", "camera rejected {control} ({status})"},
    {Code::empty_range, "empty_range", "the camera reports an empty range for {control}"},
    {Code::out_of_range, "out_of_range", "{value} is out of range for {control} ({low} to {high})"},
    {Code::not_a_choice, "not_a_choice",
     "{value} is not a choice of this camera for {control} ({low} to {high})"},
    {Code::no_auto_uvc, "no_auto_uvc",
     "this camera offers no Auto for {control} (the video driver offers it to UVC 1.5 cameras "
     "only); use 1 (50 Hz) or 2 (60 Hz)"},
    {Code::no_auto_refused, "no_auto_refused",
     "this camera offers no Auto for {control} (the camera did not take it when it was plugged "
     "in); use 1 (50 Hz) or 2 (60 Hz)"},
    {Code::cannot_watch, "cannot_watch",
     "the {detail} backend cannot watch the camera's controls; use the v4l2 backend"},
    {Code::unknown_control, "unknown_control",
     "unknown control '{value}' (run vuxactl to list them)"},
    {Code::missing_name, "missing_name", "missing control name"},
    {Code::needs_values, "needs_values", "{control} needs {low} value(s)"},
    {Code::adjust_numeric, "adjust_numeric", "adjust only works on numeric controls"},
    {Code::invalid_value, "invalid_value", "invalid value '{value}' for {control}"},
    {Code::camera_needs_id, "camera_needs_id", "--camera needs a camera id (run vuxactl cameras)"},
    {Code::cameras_args, "cameras_args", "cameras takes nothing but --json, not '{value}'"},
    {Code::unknown_command, "unknown_command", "unknown command '{value}'"},
    {Code::backend_env, "backend_env", "VUXA_BACKEND must be v4l2 or libusb, not '{value}'"},
};

constexpr const Form& formOf(Code code) {
    for (const Form& form : FORMS)
        if (form.code == code) return form;
    return FORMS[0];
}

// Whether the English form of `code` holds `text` as it stands.
constexpr bool words(Code code, std::string_view text) {
    return std::string_view(formOf(code).english).find(text) != std::string_view::npos;
}

// A fact by its name in a form, as text.
inline std::string fact(const Facts& facts, std::string_view name) {
    if (name == "control") return facts.control;
    if (name == "gate") return facts.gate;
    if (name == "advice") return facts.advice;
    if (name == "value") return facts.value;
    if (name == "id") return facts.id;
    if (name == "ports") return facts.ports;
    if (name == "action") return facts.action;
    if (name == "detail") return facts.detail;
    if (name == "low") return std::to_string(facts.low);
    if (name == "high") return std::to_string(facts.high);
    if (name == "status") {
        char hex[16];
        snprintf(hex, sizeof hex, "0x%x", facts.status);
        return hex;
    }
    return {};
}

// The English sentence, facts in place.
inline std::string sentence(Code code, const Facts& facts) {
    std::string out;
    for (const char* p = formOf(code).english; *p;) {
        const char* close = *p == '{' ? strchr(p, '}') : nullptr;
        if (!close) {
            out += *p++;
            continue;
        }
        out += fact(facts, std::string_view(p + 1, static_cast<size_t>(close - p - 1)));
        p = close + 1;
    }
    return out;
}

// A JSON string: quotes, backslashes and control characters escaped.
inline std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The failure as one JSON object: its key and the facts its form names.
inline std::string json(Code code, const Facts& facts) {
    const Form& form = formOf(code);
    std::string out = std::string("{\"failure\": ") + jsonString(form.key);
    std::string seen;
    for (const char* p = form.english; (p = strchr(p, '{'));) {
        const char* close = strchr(p, '}');
        if (!close) break;
        std::string name(p + 1, static_cast<size_t>(close - p - 1));
        p = close + 1;
        if (seen.find("," + name + ",") != std::string::npos) continue;
        seen += "," + name + ",";
        bool number = name == "low" || name == "high" || name == "status";
        out += ", " + jsonString(name) + ": ";
        out += number ? std::to_string(name == "low"    ? facts.low
                                       : name == "high" ? facts.high
                                                        : facts.status)
                      : jsonString(fact(facts, name));
    }
    return out + "}";
}

}  // namespace failures
