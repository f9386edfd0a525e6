#include "VuxaControlApp.h"

int main(int argc, char** argv) {
    return VuxaControlApp::main(argc, argv);
}
