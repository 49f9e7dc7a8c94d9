// Creation of component event listeners.
#include "common/OperateListner.h"

OperateListner* OperateListner::create() { return engine::createPooled<OperateListner>(); }

// Returns null when no listener could be made; otherwise the key and callback are in place before
// the caller sees it.
OperateListner* OperateListner::create(const std::string& key, OperateCallBack callback) {
    OperateListner* listener = create();
    if (!listener) return nullptr;
    listener->setKey(key);
    listener->setCallBack(std::move(callback));
    return listener;
}
