// Every libcurl function the internet client calls, once: return type, name,
// parameters, arguments. curl_library.cpp makes the table and the forwarding
// functions from it; a new call needs its line here. The two calls that take
// a value of the option's type (setopt, getinfo) are forwarded by hand there.
// No include guard: included once per use with Z_CURL defined.
Z_CURL(CURLcode, curl_global_init, (long flags), (flags))
Z_CURL(CURL*, curl_easy_init, (void), ())
Z_CURL(void, curl_easy_cleanup, (CURL * easy), (easy))
Z_CURL(void, curl_easy_reset, (CURL * easy), (easy))
Z_CURL(CURLcode, curl_easy_perform, (CURL * easy), (easy))
Z_CURL(CURLcode, curl_easy_pause, (CURL * easy, int mask), (easy, mask))
Z_CURL(char*, curl_easy_escape, (CURL * easy, const char* text, int length), (easy, text, length))
Z_CURL(void, curl_free, (void* memory), (memory))
Z_CURL(CURLM*, curl_multi_init, (void), ())
Z_CURL(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
Z_CURL(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy))
Z_CURL(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy))
Z_CURL(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
Z_CURL(CURLMcode, curl_multi_poll,
       (CURLM * multi, struct curl_waitfd* extra, unsigned int extraCount, int timeoutMs, int* ready),
       (multi, extra, extraCount, timeoutMs, ready))
Z_CURL(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left))
Z_CURL(struct curl_slist*, curl_slist_append, (struct curl_slist * list, const char* text), (list, text))
Z_CURL(void, curl_slist_free_all, (struct curl_slist * list), (list))
