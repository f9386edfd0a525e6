// vuxactl: reads and writes the Vuxa camera's UVC controls.
//
// With VUXA_SIMULATOR set (the path of a state file) it talks to the
// simulated camera instead of the USB bus.
#include <cstdlib>
#include <memory>

#include "simulated_port.h"
#include "usb_libusb.h"
#include "vuxactl.h"

int main(int argc, char** argv) {
    std::unique_ptr<UsbPort> port;
    if (const char* state = getenv("VUXA_SIMULATOR"))
        port = std::make_unique<SimulatedPort>(state, getenv("VUXA_SIMULATOR_TRACE"));
    else
        port = std::make_unique<LibusbPort>();
    int status = run_command(*port, argc, argv);
    fflush(stdout);
    return status;
}
