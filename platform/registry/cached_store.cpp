/*
 * Keeps one parsed hive in step with its file. Both read() and change() go through refresh(),
 * which parses only when the stamp no longer matches; change() takes the write lock before that
 * check and holds it through the save, so its edit starts from the newest contents.
 */
#include "cached_store.h"

#include "store_file.h"

namespace registry {

Status CachedStore::refresh(std::string& error) {
    if (stamp_.current(file_)) {
        return Status::kSuccess;
    }
    const Status status = loadStore(file_, hive_, stamp_, error);
    if (status != Status::kSuccess) {
        // A failed load may leave hive_ unusable, so the next call must parse again.
        stamp_ = StoreStamp();
    }
    return status;
}

Status CachedStore::read(const Hive*& hive, std::string& error) {
    const Status status = refresh(error);
    hive = &hive_;
    return status;
}

Status CachedStore::change(const std::function<Status(Hive&)>& edit, std::string& error) {
    const StoreWriteLock lock(file_);
    if (!lock.locked()) {
        error = lock.error();
        return Status::kStoreIoError;
    }
    if (const Status status = refresh(error); status != Status::kSuccess) {
        return status;
    }
    // From here the hive may differ from the file until the save succeeds: read it again next time.
    stamp_ = StoreStamp();
    if (const Status status = edit(hive_); status != Status::kSuccess) {
        return status;
    }
    return saveStore(file_, hive_, stamp_, error);
}

}  // namespace registry
