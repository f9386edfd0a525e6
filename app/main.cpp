#include "VuxaControlApp.h"

// Who may update this build: fixed when it is built.
int main(int argc, char** argv) {
    return VuxaControlApp::main(argc, argv,
                                {VUXA_TEAM, VUXA_APP_IDENTIFIER, VUXA_UPDATE_PUBLIC_KEY});
}
