// The HTTP client: requests run one at a time on a worker thread over
// libcurl (peers verified as libcurl does by default); each response comes
// back on the main thread through the scheduler, at the start of a frame.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class HttpClient;
class HttpResponse;
class Scheduler;

using SEL_HttpResponse = void (Object::*)(HttpClient*, HttpResponse*);

class HttpRequest : public Object {
public:
    enum class Type { Get, Post };
    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const char* url) { m_url = url ? url : ""; }
    const char* getUrl() const { return m_url.c_str(); }
    // "Name: value" lines.
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setRequestData(const char* data, size_t size) { m_data.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return m_data; }
    void setTag(const char* tag) { m_tag = tag ? tag : ""; }
    const char* getTag() const { return m_tag.c_str(); }
    // The target is retained until the response is delivered.
    void setResponseCallback(Object* target, SEL_HttpResponse selector);
    void setResponseCallback(std::function<void(HttpClient*, HttpResponse*)> fn) { m_function = std::move(fn); }
    void setUserData(void* data) { m_pUserData = data; }
    void* getUserData() const { return m_pUserData; }

private:
    friend class HttpClient;
    Type m_type = Type::Get;
    std::string m_url;
    std::vector<std::string> m_headers;
    std::vector<char> m_data;
    std::string m_tag;
    Object* m_pTarget = nullptr;
    SEL_HttpResponse m_pSelector = nullptr;
    std::function<void(HttpClient*, HttpResponse*)> m_function;
    void* m_pUserData = nullptr;
};

class HttpResponse : public Object {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;
    HttpRequest* getHttpRequest() const { return m_pRequest; }
    // True when the transfer completed (whatever the status code).
    bool isSucceed() const { return m_bSucceed; }
    long getResponseCode() const { return m_lCode; }
    const std::vector<char>& getResponseData() const { return m_data; }
    const std::vector<char>& getResponseHeader() const { return m_header; }
    // libcurl's message when the transfer failed.
    const char* getErrorBuffer() const { return m_error.c_str(); }

private:
    friend class HttpClient;
    HttpRequest* m_pRequest;
    bool m_bSucceed = false;
    long m_lCode = 0;
    std::vector<char> m_data;
    std::vector<char> m_header;
    std::string m_error;
};

class HttpClient {
public:
    // The process client (created on the main thread at first use).
    static HttpClient* getInstance();
    // Stops the worker after the request it runs; queued requests are dropped.
    static void destroyInstance();

    // Queues the request (retained). Main thread.
    void send(HttpRequest* request);
    // Seconds; apply to requests sent afterwards.
    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    int getTimeoutForConnect() const { return m_connectTimeout; }
    void setTimeoutForRead(int seconds) { m_readTimeout = seconds; }
    int getTimeoutForRead() const { return m_readTimeout; }

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    void run();
    void perform(HttpRequest* request, HttpResponse* response, int connectTimeout, int readTimeout);
    void deliver(HttpResponse* response);

    struct Job {
        HttpRequest* request;
        int connectTimeout;
        int readTimeout;
        Scheduler* scheduler;
    };
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_bQuit = false;
    std::thread m_worker;
    int m_connectTimeout = 30;
    int m_readTimeout = 60;
};

}  // namespace engine
