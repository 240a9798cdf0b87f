/*
 * Takes an optional "--socket PATH" or "--socket=PATH" off the front of the ctl arguments and
 * sends the remaining words as one Control request to the daemon. It then turns the exchange into
 * an exit status, printing the reply text on out or the complaint on err.
 */
#include "sim/daemon/ControlClient.h"

#include "sim/wire/SimClient.h"
#include "sim/wire/SocketPath.h"

#include <ostream>

namespace korvel::sim {

int RunControlClient(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string socketPath = DefaultSocketPath();
    std::size_t first = 0;
    if (!args.empty() && args[0] == "--socket") {
        if (args.size() < 2) {
            err << "korvel-printer-sim ctl: --socket needs a path\n";
            return 2;
        }
        socketPath = args[1];
        first = 2;
    } else if (!args.empty() && args[0].rfind("--socket=", 0) == 0) {
        socketPath = args[0].substr(9);
        first = 1;
    }
    wire::Request request;
    request.type = wire::RequestType::Control;
    // cppcheck-suppress containerOutOfBounds ; first is 0 whenever args is empty
    request.words.assign(args.begin() + static_cast<long>(first), args.end());
    if (request.words.empty()) {
        err << "korvel-printer-sim ctl: no command given; try list\n";
        return 2;
    }
    ClientExchange exchange = SendRequest(socketPath, request);
    // A missing reply means the exchange itself failed, unlike a refusal by the daemon below.
    if (!exchange.reply) {
        err << "korvel-printer-sim ctl: " << exchange.error << "\n";
        return 2;
    }
    if (!exchange.reply->ok) {
        err << "korvel-printer-sim ctl: " << exchange.reply->text << "\n";
        return 1;
    }
    out << exchange.reply->text;
    return 0;
}

}  // namespace korvel::sim
