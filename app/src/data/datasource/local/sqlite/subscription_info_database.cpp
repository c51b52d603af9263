/*
 * Caches subscription answers in one table and rebuilds them as JSON objects. A save flattens the
 * model with rowOf(), turns the plan into text and writes the row in a job; a read takes the row
 * and restores the JSON types. Both run migrate() first, because their statements name columns
 * that an older table may lack. Saving raises its failures, while reading reports them as no
 * value.
 */
#include "data/datasource/local/sqlite/subscription_info_database.h"

#include "data/datasource/local/sqlite/sql_json.h"

SubscriptionInfoDatabase::SubscriptionInfoDatabase(LogHub& log, QString programFolder)
    : DatabaseApp(log, std::move(programFolder)) {}

QCoro::Task<> SubscriptionInfoDatabase::createSubscriptionInfoTable()
{
    return job(log_, [](SqliteDatabase& db, SqlLog& lines) {
        try {
            // The statement is built in two pieces, and the place markers start again at %1 in the
            // second. Each piece needs its own arguments in marker order.
            db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT PRIMARY KEY, %3 INTEGER, %4 TEXT, "
                                      "%5 INTEGER, %6 TEXT, %7 TEXT, %8 INTEGER, %9 INTEGER, ")
                           .arg(kTable, kAccountId, kId, kStatus, kExpDate, kEmail, kPlan, kVerified, kAcceptedTos) +
                       QStringLiteral("%1 TEXT, %2 INTEGER, %3 INTEGER, %4 INTEGER, %5 TEXT)")
                           .arg(kReferer, kRecurring, kLastUpdate, kAppliedPromocode, kQuests));
            // IF NOT EXISTS leaves an older table untouched, so columns it lacks are added here.
            migrate(db, lines);
        } catch (...) {
            logFailure(lines, QStringLiteral("createSubscriptionInfoTable"));
        }
    });
}

// Without the table there is nothing to upgrade. addMissingColumns() swallows its own failures, so
// a failure logged here comes from the table check; the caller's catch then logs it again under
// its own step.
void SubscriptionInfoDatabase::migrate(SqliteDatabase& db, SqlLog& lines)
{
    try {
        if (!tableExists(db, kTable))
            return;
        // The promocode default travels inside the type text, giving "INTEGER DEFAULT 0", so
        // existing rows read 0 in that column. In the other added columns they read NULL.
        addMissingColumns(db, kTable,
                          {{kLastUpdate, QStringLiteral("INTEGER"), std::nullopt},
                           {kAcceptedTos, QStringLiteral("INTEGER"), std::nullopt},
                           {kAppliedPromocode, QStringLiteral("INTEGER DEFAULT 0"), std::nullopt},
                           {kQuests, QStringLiteral("TEXT"), std::nullopt}});
    } catch (...) {
        logAndRethrow(lines, QStringLiteral("_migrateSubscriptionInfoTable"));
    }
}

QCoro::Task<> SubscriptionInfoDatabase::saveSubscriptionRow(QString userId, SubscriptionInfoRow row)
{
    // A missing plan is stored as the text "null", not as SQL NULL; decode() turns either into
    // JSON null.
    const QString plan = sqljson::encode(row.plan);
    // An empty QVariant stands for absent quests, so the column holds NULL and not an empty text,
    // which decode() would reject.
    const QVariant quests = row.quests ? QVariant(*row.quests) : QVariant();
    return job(log_, [userId, row, plan, quests](SqliteDatabase& db, SqlLog& lines) {
        try {
            migrate(db, lines);
            SqliteTransaction tx(db);
            // The order must match the bound values below: 13 names, 13 question marks and 13
            // values. A new column has to be added in all three places.
            const QStringList columns{kAccountId, kId,      kStatus,     kExpDate,    kEmail,
                                      kPlan,      kVerified, kAcceptedTos, kReferer, kRecurring,
                                      kLastUpdate, kAppliedPromocode, kQuests};
            db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(kTable, columns.join(QStringLiteral(", "))),
                       {userId, row.id, row.status, row.expDate, row.email, plan, row.verified ? 1 : 0,
                        row.acceptedTos ? 1 : 0, row.referer, row.recurring ? 1 : 0, row.lastUpdate,
                        row.appliedPromocode ? 1 : 0, quests});
            tx.commit();
        } catch (...) {
            logAndRethrow(lines, QStringLiteral("saveSubscriptionInfo"));
        }
    });
}

QCoro::Task<std::optional<QJsonObject>> SubscriptionInfoDatabase::getCachedSubscriptionInfo(QString userId)
{
    return job(log_, [userId](SqliteDatabase& db, SqlLog& lines) -> std::optional<QJsonObject> {
        try {
            migrate(db, lines);
            const QStringList columns{kId,    kStatus,   kExpDate,  kLastUpdate, kAcceptedTos,     kEmail,
                                      kPlan,  kVerified, kReferer,  kRecurring,  kAppliedPromocode, kQuests};
            const QList<SqlRow> rows =
                db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                              .arg(columns.join(QStringLiteral(", ")), kTable, kAccountId),
                          {userId});
            if (rows.isEmpty())
                return std::nullopt;
            const SqlRow& row = rows.first();
            QJsonObject out;
            // Copies the columns with their stored types first. The inserts below overwrite some
            // of these keys, so they must come after this loop.
            for (auto it = row.begin(); it != row.end(); ++it)
                out.insert(it.key(), sqljson::value(it.value()));
            out.insert(kPlan, sqljson::decode(row.value(kPlan)));
            out.insert(kQuests, sqljson::decode(row.value(kQuests)));
            // Only a stored 1 becomes true; 0 and the NULL of a column added later both become
            // false.
            for (const QString& flag : {kVerified, kRecurring, kAcceptedTos, kAppliedPromocode})
                out.insert(flag, sqljson::isTrue(row.value(flag)));
            return out;
        } catch (...) {
            logFailure(lines, QStringLiteral("getCachedSubscriptionInfo"));
            // A plan or quests text that does not decode also ends here, so a damaged row looks to
            // the caller like one that was never saved.
            return std::nullopt;
        }
    });
}

SubscriptionInfoRow SubscriptionInfoDatabase::rowOf(const SubscriptionInfoModel& info)
{
    SubscriptionInfoRow row;
    row.id = info.id;
    row.status = info.status;
    row.expDate = info.expDate;
    row.email = info.email;
    // An absent plan becomes an explicit JSON null, which encode() can write as text.
    row.plan = info.plan ? QJsonValue(info.plan->toJson()) : QJsonValue(QJsonValue::Null);
    row.verified = info.verified;
    row.acceptedTos = info.acceptedTos;
    row.referer = info.referer;
    row.recurring = info.recurring;
    row.lastUpdate = info.serverTime;
    row.appliedPromocode = info.appliedPromocode;
    if (info.quests)
        row.quests = info.quests->toJsonString();
    return row;
}

QCoro::Task<> SubscriptionInfoDatabase::saveSubscriptionInfo(QString userId, SubscriptionInfoModel info)
{
    // The model is flattened before the job is queued, so the worker deals only with the plain
    // row.
    return saveSubscriptionRow(std::move(userId), rowOf(info));
}
