import QtQuick
import Norvane.L10n
import Norvane.Panel.Commerce

// ./dev shot tools/shot/pages/order_history.qml OUT.png 480x800
// The order history over four orders: pending, completed, cancelled and offset.
OrderHistoryPage {
    id: shot
    state: {
        OrderPages.preview('{"data":[{"plan_id":3,"trade_no":"2026123117450012","total_amount":3000,"period":"month_price","status":0,"created_at":1767195900,"plan":{"id":3,"name":"Pro"}},{"plan_id":4,"trade_no":"2026112009300004","total_amount":25800,"period":"year_price","status":3,"created_at":1763631000,"plan":{"id":4,"name":"Ultimate — family plan with six devices"}},{"plan_id":3,"trade_no":"2026100108000001","total_amount":8800,"period":"quarter_price","status":2,"created_at":1759305600,"plan":{"id":3,"name":"Pro"}},{"plan_id":2,"trade_no":"2026090112000009","total_amount":1000,"period":"reset_price","status":4,"created_at":1756728000,"plan":{"id":2,"name":"Basic"}}]}', "")
        return OrderPages.openHistory(shot)
    }
    Component.onCompleted: L10n.setLocale("en")
}
