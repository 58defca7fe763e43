-- Company database: demo data. The partners the demo pays or collects in
-- advance (payments and collections not linked to a document, or beyond
-- their links) keep the account their advances post to, per currency, as
-- every partner with documents in a currency should: without it the advance
-- has no partner account and the trial balance shows it unassigned. A
-- payment that names an advance account (conts_avans) posts its advance
-- there: those accounts are in the chart with their names.

set client_min_messages = warning;

insert into part_mon_conta (partener, moneda, conts_client, conta_client, conts_furn, conta_furn, conts_avzf, conta_avzf)
select v.partener, v.moneda, v.conts_client, v.conta_client, v.conts_furn, v.conta_furn, v.conts_avzf, v.conta_avzf
  from (values ('DELTA CONSTRUCT SRL', 'Lei', null, null, '401', '401', null, null),
               ('BETA IMPORT SRL', 'Lei', '4111', '4111', '401', '401', null, null),
               ('TAROM SA', 'Lei', null, null, '401', '401', null, null),
               ('HOTELBEDS SL', 'EUR', null, null, '401', '401.EUR', null, null),
               ('WIZZ AIR HUNGARY LTD', 'EUR', null, null, '401', '401.EUR', null, null),
               ('WIZZ AIR HUNGARY LTD', 'Lei', null, null, '401', '401', null, null),
               ('GAMMA RETAIL SRL', 'EUR', '411', '411.EUR', null, null, null, null))
       as v(partener, moneda, conts_client, conta_client, conts_furn, conta_furn, conts_avzf, conta_avzf)
 where exists (select 1 from partener p where p.partener = v.partener)
on conflict (partener, moneda) do nothing;

insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
values ('4091', 'Furnizori - debitori pentru cumparari de bunuri', 'Activ', 'D', 'Financiar'),
       ('419', 'Clienti - creditori', 'Pasiv', 'C', 'Financiar')
on conflict (conts) do nothing;
insert into conta (conts, conta, moneda, den_conta, discontinued)
values ('4091', '4091.01', 'Lei', 'Avansuri furnizori interni', false),
       ('4091', '4091.EUR', 'EUR', 'Avansuri furnizori externi in euro', false)
on conflict (conts, conta) do nothing;
