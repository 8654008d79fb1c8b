// skyhop-server: the online API on PostgreSQL, with verification workers.
//
//   skyhop-server            serve (settings from the environment)
//   skyhop-server migrate    bring the database's schema up to date, then stop
//   skyhop-server verify ... one replay (the workers run this as a child)
//   skyhop-server prove ...  one bot run on a shared level (likewise)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <string_view>

#include <httplib.h>

#include "engine/scene/content_id.h"
#include "server/api.h"
#include "server/config.h"
#include "server/db.h"
#include "server/levels_api.h"
#include "server/levels_prove.h"
#include "server/verify.h"
#include "server/workers.h"

namespace {

// A signal handler gets no argument of ours, so the server to stop has to be reachable from a
// global. It is set only while serve has a bound server.
httplib::Server* running = nullptr;

// The HTTP library listens with a backlog of 5, which drops connections
// when many clients arrive at once; listen() again on the same socket
// widens it.
void widenBacklog(int port) {
  // Looks for the listening socket among the process's own descriptors, starting after stdin,
  // stdout and stderr.
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    // Closed descriptors and plain files fail the call, and connected sockets report 0; both are
    // passed over.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t alen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
    // Ports are kept in network byte order, hence ntohs. Another address family gives -1, which
    // matches no port.
    const int at = addr.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port)
                   : addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                                : -1;
    if (at == port) ::listen(fd, SOMAXCONN);
  }
}

void onStopSignal(int) {
  if (running) running->stop();
}

int serve(bool migrateOnly) {
  using namespace skyserver;
  Config config;
  std::string err;
  if (!loadConfig(config, &err)) {
    std::fprintf(stderr, "skyhop-server: %s\n", err.c_str());
    return 2;
  }
  if (config.database.empty()) {
    std::fputs("skyhop-server: SKYHOP_DATABASE: expected a PostgreSQL connection string\n", stderr);
    return 2;
  }
  const std::string content = sky::contentId(&err);
  const std::vector<int> levels = levelIndices(&err);
  if (content.empty() || levels.empty()) {
    std::fprintf(stderr, "skyhop-server: the game's levels: %s\n", err.c_str());
    return 2;
  }
  try {
    // Migrating needs one connection, whatever the configured pool size.
    Pool pool(config.database, migrateOnly ? 1 : config.dbConnections);
    {
      // The schema is brought up to date on a normal start too, before the workers or a request
      // can use the tables.
      auto c = pool.take();
      migrate(*c);
    }
    if (migrateOnly) return 0;
    Workers workers(pool, config, content);
    workers.start(config.workers);
    httplib::Server server;
    const int threads = config.httpThreads;
    // The library calls this when it starts listening and owns the pool it returns.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    Api api(pool, workers, config, content, levels);
    api.install(server);
    // LevelsApi keeps references to pool, workers and config, so they must be declared before it
    // and outlive it.
    LevelsApi levelsApi(pool, workers, config, content);
    levelsApi.install(server);
    int port = config.port;
    // Port 0 lets the system choose a free port. From here on port holds the real one, which
    // widenBacklog and the printed line need, or -1 on failure.
    if (port == 0)
      port = server.bind_to_any_port(config.host);
    else if (!server.bind_to_port(config.host, port))
      port = -1;
    if (port <= 0) {
      std::fprintf(stderr, "skyhop-server: cannot listen on %s:%d\n", config.host.c_str(), config.port);
      return 2;
    }
    widenBacklog(port);
    // Set before the handlers are installed, so a signal that reaches them finds the server.
    running = &server;
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);
    std::printf("skyhop-server: listening on http://%s:%d content %s, %d workers\n", config.host.c_str(), port,
                content.c_str(), config.workers);
    // The next call blocks until the server stops; without a flush, the line could sit in the
    // buffer when stdout is a pipe.
    std::fflush(stdout);
    server.listen_after_bind();
    // Cleared before server is destroyed at the end of the block, so a late signal does nothing.
    running = nullptr;
    workers.stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyhop-server: database: %s\n", e.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client that hangs up during a write then causes a failed write instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  // The child modes branch off before serve, so they load no configuration and open no database.
  if (argc > 1 && std::string_view(argv[1]) == "verify") return skyserver::verifyMain(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "prove") return skyserver::proveMain(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "migrate") return serve(true);
  if (argc > 1) {
    std::fputs("usage: skyhop-server [migrate | verify DIR LEVEL FPS | prove DIR SECONDS]\n", stderr);
    return 2;
  }
  return serve(false);
}
