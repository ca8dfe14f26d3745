/*
 * Sorts a captured exception by its type to find the code that a DNS log line names.
 */
#include "system/system_errors.h"

namespace norvane::system {

DnsRestoreStoreException::DnsRestoreStoreException(QString message)
    : AppError(dns_codes::restoreRecordInvalid, std::move(message)) {}

// The pointer must not be null; an AppError of another type gives operationFailed too.
QString dnsLogCode(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const MacOSDnsException& e) {
        return e.code();
    } catch (const DnsRestoreStoreException&) {
        return dns_codes::restoreRecordInvalid;
    } catch (...) {
        return dns_codes::operationFailed;
    }
}

} // namespace norvane::system
