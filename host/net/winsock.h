#pragma once
// Sockets under the names and error numbers the program was written with, over POSIX sockets.
// Errors are reported per thread through WSAGetLastError with the WinSock numbers.

#include "host/base/windef.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_DATA = 11004;

constexpr int WSAEOPNOTSUPP = 10045;

// Socket events a window is told about, and the packing of a notification's lParam.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
constexpr long FD_ALL_EVENTS = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;
constexpr LPARAM WSAMAKESELECTREPLY(long event, int error)
{
    return LPARAM(DWORD(WORD(event)) | (DWORD(WORD(error)) << 16));
}
constexpr long WSAGETSELECTEVENT(LPARAM lParam)
{
    return long(DWORD(lParam) & 0xFFFF);
}
constexpr int WSAGETSELECTERROR(LPARAM lParam)
{
    return int((DWORD(lParam) >> 16) & 0xFFFF);
}

using SOCKADDR = sockaddr;
using SOCKADDR_IN = sockaddr_in;

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// Always available here; fills the block with the requested version. 0 on success.
int WSAStartup(WORD versionRequested, LPWSADATA data);
int WSACleanup();
// How often WSAStartup and WSACleanup were called in this process (tests check pairing).
int WSAStartupCount();
int WSACleanupCount();

int WSAGetLastError();
void WSASetLastError(int error);
// The WinSock number of an errno value.
int WsaErrorFromErrno(int error);
// The WinSock number of a getaddrinfo/gethostbyname failure.
int WsaErrorFromHostError(int error);

int closesocket(SOCKET s);

// A dotted IPv4 address as it stands, else the first IPv4 address the name service gives for the
// name (network order). 0 on success, else the WinSock error (WSAHOST_NOT_FOUND, ...).
int ResolveHostIPv4(LPCSTR host, in_addr_t* address);

constexpr long FIONBIO_REQUEST = 0x8004667E;
constexpr long FIONREAD_REQUEST = 0x4004667F;
// FIONBIO (argp: non-zero = non-blocking) and FIONREAD (argp: bytes readable).
int ioctlsocket(SOCKET s, long command, ULONG* argp);
