// One callback registered on a component for one event name, with the value of the last event
// that reached it.
#pragma once

#include <functional>
#include <string>

#include "common/DynAny.h"
#include "core/Ref.h"

class LQComponent;
class OperateListner;

using OperateCallBack = std::function<void(LQComponent*, OperateListner*)>;

class OperateListner : public engine::Ref {
public:
    static OperateListner* create();
    static OperateListner* create(const std::string& key, OperateCallBack callback);

    virtual const OperateCallBack& getCallBack() const { return _callBack; }
    virtual void setCallBack(OperateCallBack callback) { _callBack = std::move(callback); }
    virtual const std::string& getKey() const { return _key; }
    virtual void setKey(const std::string& key) { _key = key; }
    virtual bool getEnable() const { return _enable; }
    virtual void setEnable(bool enable) { _enable = enable; }
    virtual bool init() { return true; }

    // The value of the last event with data that reached this listener.
    const DynAny& getData() const { return _data; }
    void setData(const DynAny& data) { _data = data; }

    OperateListner() = default;

private:
    OperateCallBack _callBack;
    std::string _key;
    bool _enable = true;
    DynAny _data;
};
