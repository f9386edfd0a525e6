// The emulated camera as the kernel shows it in sysfs: the USB device with
// its descriptors (the camera's own, as on the wire), its video control
// interface, and the video node the UVC driver made for it; as umockdev
// records, and the metadata node uvcvideo makes beside each capture node
// (numbered here from METADATA_NODES on, so that capture nodes keep the
// numbers tests name; the real driver gives it the next number).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "descriptors.h"
#include "usb_port.h"

namespace kernel {

constexpr int METADATA_NODES = 64;

inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// The camera's own descriptors, as it sends them on the wire.
inline std::vector<uint8_t> descriptors(const UsbInterface& vc, uint16_t uvc) {
    sim::DeviceFacts facts;
    facts.vendor = vc.vendor;
    facts.klass = vc.klass;
    facts.subclass = vc.subclass;
    facts.control_interface = vc.number;
    facts.name = vc.name;
    facts.serial = vc.serial;
    facts.uvc_version = uvc;
    std::vector<uint8_t> all = sim::device_descriptor(facts);
    std::vector<uint8_t> config = sim::configuration_descriptor(facts);
    all.insert(all.end(), config.begin(), config.end());
    return all;
}

// The camera at `index`: USB device at its port on bus 1 (1-(index+1) when
// it names none of that bus) with usbfs node /dev/bus/usb/001/(index+2),
// which reads as its descriptors, and video node /dev/video(index).
inline std::string records(const UsbInterface& vc, int index, uint16_t uvc) {
    const std::string port =
        vc.port.rfind("1-", 0) == 0 ? vc.port.substr(2) : std::to_string(index + 1);
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + port;
    const std::string ifname = "1-" + port + ":1." + std::to_string(vc.number);
    const std::string iface = usb + "/" + ifname;
    const std::string video = "video" + std::to_string(index);
    char vendor[8], number[8], klass[8], subclass[8], devnum[16];
    snprintf(vendor, sizeof vendor, "%04x", vc.vendor);
    snprintf(number, sizeof number, "%02x", vc.number);
    snprintf(klass, sizeof klass, "%02x", vc.klass);
    snprintf(subclass, sizeof subclass, "%02x", vc.subclass);
    snprintf(devnum, sizeof devnum, "%03d", index + 2);
    // The interface's uevent keys, as the kernel writes them.
    char productKey[24], interfaceKey[16];
    snprintf(productKey, sizeof productKey, "%x/893/100", vc.vendor);
    snprintf(interfaceKey, sizeof interfaceKey, "%d/%d/0", vc.klass, vc.subclass);
    // The kernel keeps the serial number as UTF-8, whatever it holds; the
    // record escapes backslashes and line ends.
    std::string serial;
    for (char c : vc.serial) serial += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
    if (!serial.empty()) serial = "A: serial=" + serial + "\n";
    const std::string metadata = "video" + std::to_string(METADATA_NODES + index);
    return "P: " + iface + "/video4linux/" + metadata + "\nN: " + metadata +
           "=00\nE: DEVNAME=/dev/" + metadata + "\nE: SUBSYSTEM=video4linux\nL: device=../../../" +
           ifname + "\nA: name=" + vc.name +
           "\nA: index=1\nA: dev=81:" + std::to_string(METADATA_NODES + index) +
           "\n\n"
           "P: " +
           iface + "/video4linux/" + video + "\nN: " + video +
           "=00\n"
           "E: DEVNAME=/dev/" +
           video +
           "\n"
           "E: SUBSYSTEM=video4linux\n"
           "L: device=../../../" +
           ifname + "\nA: name=" + vc.name + "\nA: index=0\nA: dev=81:" + std::to_string(index) +
           "\n\n"
           "P: " +
           iface +
           "\n"
           "E: DEVTYPE=usb_interface\n"
           "E: DRIVER=uvcvideo\n"
           "E: PRODUCT=" +
           productKey + "\nE: INTERFACE=" + interfaceKey +
           "\n"
           "E: SUBSYSTEM=usb\n"
           "A: bInterfaceNumber=" +
           number + "\nA: bInterfaceClass=" + klass + "\nA: bInterfaceSubClass=" + subclass +
           "\n"
           "A: bAlternateSetting= 0\n"
           "A: bNumEndpoints=00\n"
           "A: interface=" +
           vc.name +
           "\n\n"
           "P: " +
           usb + "\nN: bus/usb/001/" + devnum + "=" + hex(descriptors(vc, uvc)) +
           "\nE: DEVNAME=/dev/bus/usb/001/" + devnum +
           "\n"
           "E: DEVTYPE=usb_device\n"
           "E: SUBSYSTEM=usb\n"
           "E: BUSNUM=001\n"
           "E: DEVNUM=" +
           devnum +
           "\n"
           "A: busnum=1\n"
           "A: devnum=" +
           std::to_string(index + 2) + "\nA: devpath=" + port + "\nA: idVendor=" + vendor +
           "\n"
           "A: idProduct=0893\n"
           "A: product=Vuxa\n"
           "A: manufacturer=Pellworth\n" +
           serial +
           "A: bConfigurationValue=1\n"
           "A: bNumInterfaces= 2\n"
           "A: speed=480\n"
           "A: dev=189:" +
           std::to_string(index + 1) + "\nH: descriptors=" + hex(descriptors(vc, uvc)) + "\n";
}

}  // namespace kernel
