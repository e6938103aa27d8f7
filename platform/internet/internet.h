// The internet client: sessions, URL downloads over HTTP and HTTPS, and FTP
// connections with folder listings. Handles are numbers that are never
// reused; every kind is closed with InternetCloseHandle, and closing a
// session while a download made from it still runs is safe.
//
// Downloads stream: InternetReadFile hands on bytes as they arrive. A move of
// the file pointer backwards (or far forwards) takes a ranged request, which
// only a server that accepts byte ranges allows; elsewhere it fails. Answers
// with a status of 400 or more are failed opens, never a stream of an error
// page. HTTPS certificates are always verified.
#pragma once

#include "platform/kernel/types.h"

using HINTERNET = void*;
using INTERNET_PORT = WORD;

// Access types of InternetOpenW. The host keeps its configured connection
// settings in the environment's proxy variables (http_proxy, no_proxy...);
// PRECONFIG uses them, DIRECT never does.
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

constexpr DWORD INTERNET_SERVICE_FTP = 1;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;  // the service's default port

// Flags. RELOAD (always fetch from the server) is what every download here
// does anyway; FTP searches are given it by their callers.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_PASSIVE = 0x08000000;

// milliseconds each. A session starts with 30000 for both; URLs and FTP
// connections take the values of their session when they are opened.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// The error codes of the internet client (GetLastError).
constexpr DWORD ERROR_INTERNET_OUT_OF_HANDLES = 12001;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr DWORD ERROR_INTERNET_LOGIN_FAILURE = 12015;
constexpr DWORD ERROR_INTERNET_INVALID_OPERATION = 12016;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_CERT_DATE_INVALID = 12037;
constexpr DWORD ERROR_INTERNET_SEC_CERT_CN_INVALID = 12038;
constexpr DWORD ERROR_INTERNET_INVALID_CA = 12045;
constexpr DWORD ERROR_INTERNET_SEC_CERT_ERRORS = 12055;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
constexpr DWORD ERROR_HTTP_REDIRECT_FAILED = 12156;
constexpr DWORD ERROR_INTERNET_SECURITY_CHANNEL_ERROR = 12157;

// A session. proxy and bypass matter only for INTERNET_OPEN_TYPE_PROXY.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD flags);

// Opens an "http://" or "https://" URL for reading: returns once the final
// answer's headers are in (redirects followed, at most 10), so a handle means
// a status below 400. headers: extra request lines separated by "\r\n"
// (length -1: up to the terminator), or null.
HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength,
                           DWORD flags, DWORD_PTR context);

// TRUE with *read 0 at the end of the data; FALSE when the transfer broke
// (cut short, reset, timed out).
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD count, LPDWORD read);

// Moves the read position of a URL handle (FILE_BEGIN, FILE_CURRENT,
// FILE_END; FILE_END needs a known length). Returns the new position, or
// 0xFFFFFFFF (-1) with ERROR_INTERNET_INVALID_OPERATION when the length is
// unknown for FILE_END, the target lies outside the data, or it lies behind
// the bytes already read on a server that takes no ranges. No high part.
DWORD InternetSetFilePointer(HINTERNET file, LONG distance, LPLONG distanceHigh, DWORD moveMethod,
                             DWORD_PTR context);

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);

BOOL InternetCloseHandle(HINTERNET handle);

// FTP only (INTERNET_SERVICE_FTP): connects and logs in before it returns
// (user null: anonymous). flags: INTERNET_FLAG_PASSIVE for passive data
// connections, else active ones.
HINTERNET InternetConnectW(HINTERNET session, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context);

// Lists an FTP folder: pattern is "folder/name pattern" ('\' is taken for
// '/'; '*' and '?' match without regard to case; no folder: the login
// folder). The first entry goes to *data; null with ERROR_NO_MORE_FILES when
// nothing matches. Close the search with InternetCloseHandle.
HINTERNET FtpFindFirstFileW(HINTERNET connection, LPCWSTR pattern, LPWIN32_FIND_DATAW data, DWORD flags,
                            DWORD_PTR context);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL InternetFindNextFileW(HINTERNET search, LPVOID data);
