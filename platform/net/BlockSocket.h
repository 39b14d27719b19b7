#pragma once
// A TCP client socket for code that works in plain blocking calls with time-outs instead of
// window messages. Time-outs are select with a millisecond budget.

#include "host/base/CString.h"
#include "host/net/winsock.h"

#include <sys/time.h>

class CBlockSocket {
public:
    CBlockSocket();
    virtual ~CBlockSocket();
    CBlockSocket(const CBlockSocket&) = delete;
    CBlockSocket& operator=(const CBlockSocket&) = delete;

    static int GetLastError();
    static const WSADATA* GetWSAData();

    int Create();
    // 0 when connected; -1 when the host cannot be resolved or parsed, else the connect result.
    virtual int Connect(LPCSTR host, UINT port);
    int Bind(LPCSTR address, UINT port);
    int Listen(int backlog);
    int Send(const void* buffer, int length);
    int Receive(void* buffer, int length);
    // 0 ready, 1 time-out, -1 error; a time-out of 0 waits without limit.
    int Select(BOOL* readable, BOOL* writable, BOOL* failed, DWORD timeoutMs);
    BOOL IsReadable(DWORD timeoutMs);
    BOOL IsWritable(DWORD timeoutMs);
    // Bytes, -1 error, -2 time-out.
    int ReceiveTimeout(void* buffer, int length, DWORD timeoutMs);
    // The whole length, 0 when the peer closed first, -1 error, -2 time-out.
    int ReceiveAll(void* buffer, int length, DWORD timeoutMs);
    // The whole length, -1 error, -2 time-out.
    int SendAll(const void* buffer, int length, DWORD timeoutMs);
    int SendTimeout(const void* buffer, int length, DWORD timeoutMs) { return SendAll(buffer, length, timeoutMs); }
    // The whole length, while the calling thread's messages keep moving; budgetMs counts 10 ms per
    // wait for room (0 or less: no limit). -1 when the budget ran out (the connection is reset),
    // -2 on an error (likewise).
    int SendAllPumping(const void* buffer, int length, int budgetMs);
    int ShutdownSend();
    int Close();
    // Closes with a reset instead of a graceful end.
    int Abort();
    void Reset();
    virtual int GetPeerName(LPSTR address, int capacity, UINT* port);
    int GetSockName(LPSTR address, int capacity, UINT* port);
    int SetBlocking(BOOL blocking);
    int GetBytesAvailable(DWORD* available);
    int SetSendBufferSize(int size);
    int SetReceiveBufferSize(int size);
    int GetSendBufferSize(int* size);
    int GetReceiveBufferSize(int* size);

    SOCKET GetHandle() const { return m_socket; }
    BOOL IsValid() const { return m_socket != INVALID_SOCKET; }
    BOOL IsConnected() const { return m_bConnected; }

    static BOOL IsDottedAddress(LPCSTR text);
    static int LookupHost(LPCSTR host, LPSTR name, int nameCapacity, LPSTR alias, int aliasCapacity,
                          LPSTR address, int addressCapacity);
    // Length of the dotted text written, 0 on failure.
    static int ResolveToDotted(LPCSTR host, LPSTR out, int capacity);
    static CString AddressToText(DWORD address);
    static DWORD TextToAddress(LPCSTR text);
    static int GetLocalHostName(LPSTR buffer, int length);
    // Bit 0: a readable, bit 1: b readable; 0 time-out, -2 select error, -1 bad argument.
    static int SelectReadablePair(CBlockSocket* a, CBlockSocket* b, DWORD timeoutMs);
    // The select time-out for a millisecond budget; null (no limit) for 0.
    static timeval* SelectTimeout(DWORD timeoutMs, timeval* out);

private:
    bool Usable() const;
    int Fail(int result = SOCKET_ERROR);
    int SockOption(int name, int value);
    int GetSockOption(int name, int* value);
    int AddressOf(bool peer, LPSTR address, int capacity, UINT* port);

    SOCKET m_socket = INVALID_SOCKET;
    DWORD m_dwConnectStatus = 0;
    char m_szHost[24] = {};
    UINT m_nPort = 0;
    BOOL m_bConnected = FALSE;
};
