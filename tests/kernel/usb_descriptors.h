// The emulated camera as the kernel shows it in sysfs: the USB device with
// its descriptors (camera terminal, processing unit and the power-zoom
// extension unit 10 on the video control interface), that interface, and
// the video node the UVC driver made for it; as umockdev records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "usb_port.h"

namespace kernel {

inline std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// A serial number is described (string 3) only when the camera has one.
inline std::vector<uint8_t> descriptors(const UsbInterface& vc) {
    const uint8_t serial = vc.serial.empty() ? 0 : 3;
    auto lo = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
    auto hi = [](int v) { return static_cast<uint8_t>(v >> 8 & 0xFF); };
    std::vector<uint8_t> device = {
        18,   1,    0x00, 0x02, 0xEF, 0x02, 0x01,   64, lo(vc.vendor), hi(vc.vendor),
        0x93, 0x08, 0x00, 0x01, 1,    2,    serial, 1};
    std::vector<uint8_t> units = {
        // camera terminal 1: auto-exposure, exposure, focus, iris, zoom, pan/tilt, autofocus
        18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0x2A, 0x2A, 0x02,
        // processing unit 5
        11, 0x24, 0x05, 5, 1, 0, 0, 2, 0x5F, 0x17, 0,
        // extension unit 10: the power zoom, one control
        26, 0x24, 0x06, 10, 0x56, 0x55, 0x58, 0x41, 0x50, 0x5A, 0x4F, 0x4F, 0x4D, 0x00, 0x01, 0x02,
        0x03, 0x04, 0x05, 0x06, 1, 1, 5, 1, 0x02, 0,
        // output terminal 2, streaming
        9, 0x24, 0x03, 2, 0x01, 0x01, 0, 10, 0};
    int vcTotal = 13 + static_cast<int>(units.size());
    std::vector<uint8_t> header = {13,   0x24, 0x01, 0x00, 0x01, lo(vcTotal), hi(vcTotal), 0x00,
                                   0x6C, 0xDC, 0x02, 1,    1};
    std::vector<uint8_t> body = {
        8, 0x0B, vc.number, 2, vc.klass, 3,        0,           4,  // association
        9, 4,    vc.number, 0, 0,        vc.klass, vc.subclass, 0, 4};
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), units.begin(), units.end());
    std::vector<uint8_t> streaming = {9, 4, static_cast<uint8_t>(vc.number + 1), 0, 0, 14, 2, 0, 0};
    body.insert(body.end(), streaming.begin(), streaming.end());
    int total = 9 + static_cast<int>(body.size());
    std::vector<uint8_t> all = device;
    std::vector<uint8_t> config = {9, 2, lo(total), hi(total), 2, 1, 0, 0x80, 250};
    all.insert(all.end(), config.begin(), config.end());
    all.insert(all.end(), body.begin(), body.end());
    return all;
}

// The camera at `index`: USB device at its port on bus 1 (1-(index+1) when
// it names none of that bus) with usbfs node /dev/bus/usb/001/(index+2),
// which reads as its descriptors, and video node /dev/video(index).
inline std::string records(const UsbInterface& vc, int index) {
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
    return "P: " + iface + "/video4linux/" + video + "\nN: " + video +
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
           usb + "\nN: bus/usb/001/" + devnum + "=" + hex(descriptors(vc)) +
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
           std::to_string(index + 1) + "\nH: descriptors=" + hex(descriptors(vc)) + "\n";
}

}  // namespace kernel
