// The pieces of vuxactl's failures by which the app still tells them apart
// in the tool's sentences. The tool words every failure through its table
// (failures.h); each piece here is checked against it when either side is
// built, so rewording one there fails the build until this follows.
#pragma once

#include "failures.h"

namespace messages {

// No Vuxa attached (or none the backend could list).
inline constexpr char NO_VUXA[] = "no Vuxa found on USB (is it in wired webcam mode?)";
// The camera is attached but silent: the run ended at a request's time-out.
inline constexpr char NOT_ANSWERING[] = "camera did not answer in time";
// A listing in which no control could be read.
inline constexpr char NOTHING_READ[] = "could not read any control";

// A value that the camera, its driver or the tool will not take: no good to
// keep. The first two begin the message; the others follow the control's
// name or the value.
inline constexpr char CAMERA_REJECTED[] = "camera rejected ";
inline constexpr char DRIVER_REFUSED[] = "the video driver does not accept ";
inline constexpr char EMPTY_RANGE[] = "the camera reports an empty range for ";
inline constexpr char LOCKED_WHILE[] = " is locked while ";
inline constexpr char OUT_OF_RANGE[] = " is out of range for ";
// The camera's own reasons for a refusal (its request error code). Not
// ready asks for another try; the others are about the value.
inline constexpr char NOT_READY[] = "the camera was not ready for ";
inline constexpr char CANNOT_TAKE[] = "the camera cannot take ";
inline constexpr char CAMERA_REFUSED[] = "the camera refused ";
// A choice the camera (through its driver) does not offer: the power line's
// Auto below UVC 1.5, or a value past its choices.
inline constexpr char NO_AUTO[] = "this camera offers no Auto for ";
inline constexpr char NOT_A_CHOICE[] = " is not a choice of this camera for ";
// A control the video driver did not make for this camera: it leaves out
// one the camera did not answer for when it was plugged in. Between them,
// the control's name.
inline constexpr char DRIVER_LACKS[] = "the video driver has no ";
inline constexpr char DRIVER_LACKS_WHY[] =
    " control for this camera (one the camera did not answer for when plugged in is left out "
    "until it is plugged in again)";

using failures::Code;
using failures::words;
static_assert(words(Code::no_vuxa, NO_VUXA));
static_assert(words(Code::not_answering, NOT_ANSWERING));
static_assert(words(Code::nothing_read, NOTHING_READ));
static_assert(words(Code::rejected, CAMERA_REJECTED));
static_assert(words(Code::driver_refused, DRIVER_REFUSED));
static_assert(words(Code::empty_range, EMPTY_RANGE));
static_assert(words(Code::locked, LOCKED_WHILE));
static_assert(words(Code::out_of_range, OUT_OF_RANGE));
static_assert(words(Code::not_ready, NOT_READY));
static_assert(words(Code::wrong_state, CANNOT_TAKE));
static_assert(words(Code::refused_range, CAMERA_REFUSED));
static_assert(words(Code::refused_invalid, CAMERA_REFUSED));
static_assert(words(Code::no_auto_uvc, NO_AUTO) && words(Code::no_auto_refused, NO_AUTO));
static_assert(words(Code::not_a_choice, NOT_A_CHOICE));
static_assert(words(Code::driver_lacks, DRIVER_LACKS) &&
              words(Code::driver_lacks, DRIVER_LACKS_WHY));

}  // namespace messages
