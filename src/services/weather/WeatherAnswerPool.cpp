#include "WeatherAnswerPool.h"

#include "shared/PoolTask.h"

QThreadPool &WeatherAnswerPool::shared()
{
    static QThreadPool *pool = PoolTask::newLastingWorker();
    return *pool;
}
