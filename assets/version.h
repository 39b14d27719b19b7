/* The program's version: the executable and its resource module must carry the same one. */
#define TORVA_VERSION_MAJOR 1
#define TORVA_VERSION_MINOR 0
#define TORVA_VERSION_BUILD 0
#define TORVA_VERSION_REVISION 255
