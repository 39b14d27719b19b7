// Folders of the build a test program belongs to. Each test program gets them from a source
// generated into its build folder rather than from its compile lines, so no compile line names
// the checkout's folder and a compiler cache shared with a checkout elsewhere still hits.
#pragma once

extern const char kTorvaTestSourceDir[];
extern const char kTorvaTestHome[];
extern const char kTorvaShareDir[];
extern const char kTorvaBinDir[];
extern const char kTorvaOdctrlsDir[];
extern const char kTorvaDefaultSkinDir[];
extern const char kTorvaServerProgram[];

#define TORVA_TEST_SOURCE_DIR kTorvaTestSourceDir
#define TORVA_TEST_HOME kTorvaTestHome
#define TORVA_SHARE_DIR kTorvaShareDir
#define TORVA_BIN_DIR kTorvaBinDir
#define TORVA_ODCTRLS_DIR kTorvaOdctrlsDir
#define TORVA_DEFAULT_SKIN_DIR kTorvaDefaultSkinDir
#define TORVA_SERVER_PROGRAM kTorvaServerProgram
